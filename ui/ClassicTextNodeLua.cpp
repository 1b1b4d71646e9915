#include "ui/ClassicTextNodeLua.h"

#include "engine/classic_ui/Text.h"
#include "engine/lua/Api.h"
#include "ui/ClassicTextNode.h"

namespace ui {

void RegisterClassicTextNodeLua(engine::lua::Api& api) {
  // Described by the classic UI's registrar; named here so that the adapter can take its texts.
  api.Class<engine::classic::Text>("classic.Text");
  api.Class<ClassicTextNode>("ClassicTextNode",
                             "The tween facade's view of a classic UI text (tw.RunNumber, tw.RunTemplateValue, "
                             "tw.RunTween); one per text.")
      .Base<UINode>()
      .StaticMethod("Of", &ClassicTextNode::Of, "The adapter of a classic text (made on first use); nil for none.",
                    {"text"})
      .Property("target", &ClassicTextNode::target, "The text (nil once it is gone).");
}

}  // namespace ui

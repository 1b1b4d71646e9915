#include "ui/GObjectNodeLua.h"

#include "engine/lua/Api.h"
#include "engine/ui/GObject.h"
#include "ui/GObjectNode.h"

namespace ui {

void RegisterGObjectNodeLua(engine::lua::Api& api) {
  // Described by the toolkit's registrar; named here so that the facade can take its nodes.
  api.Class<engine::ui::GObject>("ui.GObject");
  api.Class<GObjectNode>("GObjectNode", "The tween facade's view of a UI toolkit node; one per node, disposed with it.")
      .Base<UINode>()
      .StaticMethod("Of", &GObjectNode::Of, "The adapter of a toolkit node (made on first use); nil for none.",
                    {"object"})
      .Property("object", &GObjectNode::object, "The toolkit node (nil once it is gone).");
}

}  // namespace ui

/*
 * Builds the table that turns a type name plus a JSON object into a live component on a
 * GameObject. RegisterWidgetTypes pairs a name with a C++ class and, where there are fields to
 * load, a small reader; Type wraps the pair in a callback and hands it to the ComponentRegistry.
 * When that callback runs, it adds the component first and then lets the reader fill its members
 * in place.
 */
#include "ui/WidgetTypes.h"

#include "engine/bundle/ComponentRegistry.h"
#include "engine/classic_ui/UIBehaviour.h"
#include "engine/core/GameObject.h"
#include "ui/AutoScaleText.h"
#include "ui/CanvasFactory.h"
#include "ui/CheckNameLengthScript.h"
#include "ui/CircleList.h"
#include "ui/GradientEx.h"
#include "ui/HallGamesJpRun.h"
#include "ui/PageView.h"
#include "ui/ProgressBars.h"
#include "ui/SliderControl.h"
#include "ui/TextTool.h"
#include "ui/TimedObjects.h"
#include "ui/UIButton.h"
#include "ui/UIDepth.h"

namespace f = engine::classic::fields;
using engine::GameObject;
using Json = nlohmann::json;

namespace {

// The reader is a plain function pointer, so a lambda passed here must capture nothing. T has to
// be spelled out by the caller, since a lambda can't deduce it.
template <class T>
void Type(const char* name, void (*read)(T&, const Json&, const std::string&) = nullptr) {
  // The capture copies the pointer and not the characters, so name must live as long as the
  // callback; string literals do.
  engine::ComponentRegistry::Register(name, [name, read](GameObject& owner, const Json& fields) {
    T* c = owner.AddComponent<T>();
    // The label ties a field to its node and type: a GradientEx on a node called "Bar" gives
    // "Bar:GradientEx".
    if (read != nullptr) read(*c, fields, owner.name() + ":" + name);
  });
}

template <class E>
void Enum(const Json& j, const char* name, E* out, const std::string& where) {
  // Integer needs an int to write to, so the value goes through v, and the member changes only if
  // Integer returns true.
  int v = static_cast<int>(*out);
  if (f::Integer(j, name, &v, where)) *out = static_cast<E>(v);
}

}  // namespace

void RegisterWidgetTypes() {
  RegisterTimedObjectTypes();
  RegisterUIDepthTypes();
  Type<HallGamesJpRun>("HallGamesJpRun", [](HallGamesJpRun& c, const Json& j, const std::string& w) {
    f::Integer(j, "lines", &c.lines, w);
    f::Integer(j, "rate", &c.rate, w);
    f::Number(j, "radom", &c.radom, w);
    f::Number(j, "DrawTime", &c.DrawTime, w);
  });
  // With no reader, the JSON fields are ignored and the component stays as AddComponent left it.
  Type<UINonLinearProgressBar>("UINonLinearProgressBar");
  Type<UICircleProgressBar>("UICircleProgressBar");
  Type<GradientEx>("GradientEx", [](GradientEx& c, const Json& j, const std::string& w) {
    Enum(j, "GradientType", &c._gradientType, w);
    Enum(j, "BlendMode", &c._blendMode, w);
    f::Number(j, "Offset", &c._offset, w);
  });
  Type<AutoScaleText>("AutoScaleText",
                      [](AutoScaleText& c, const Json& j, const std::string& w) { c.ReadFields(j, w); });
  Type<TextTool>("TextTool");
  Type<UIButton>("UIButton", [](UIButton& c, const Json& j, const std::string& w) {
    f::Bool(j, "Interactable", &c.Interactable, w);
  });
  Type<SliderControl>("SliderControl");
  Type<CheckNameLengthScript>(
      "CheckNameLengthScript",
      [](CheckNameLengthScript& c, const Json& j, const std::string& w) { Enum(j, "m_SplitType", &c.m_SplitType, w); });
  Type<PageView>("PageView", [](PageView& c, const Json& j, const std::string& w) {
    f::Number(j, "smooting", &c.smooting, w);
    f::Number(j, "sensitivity", &c.sensitivity, w);
  });
  Type<PageViewController>("PageViewController");
  Type<CircleList>("CircleList", [](CircleList& c, const Json& j, const std::string& w) {
    // The first pair fixes the element type for the whole list, so each member here must have the
    // same type as CenterX; IsAutoMove is read separately through Bool.
    for (auto [name, field] : {std::pair{"CenterX", &c.CenterX},
                               {"CenterY", &c.CenterY},
                               {"RadiusX", &c.RadiusX},
                               {"RadiusY", &c.RadiusY},
                               {"MinScale", &c.MinScale},
                               {"MaxScale", &c.MaxScale},
                               {"Speed", &c.Speed},
                               {"AdjustArg", &c.AdjustArg},
                               {"OriginalRotation", &c.OriginalRotation}})
      f::Number(j, name, field, w);
    f::Bool(j, "IsAutoMove", &c.IsAutoMove, w);
  });
  Type<SpriteList>("SpriteList");
  Type<CircleListController>("CircleListController");
}

#pragma once
// Registers the widgets, UIDepth, CanvasFactory and the timed helpers with the object-template
// format under their class names. Number, flag and text fields are read by name (e.g.
// {"type": "HallGamesJpRun", "lines": 50, "rate": 2, "radom": 0.1, "DrawTime": 3}); a widget's
// one reference to a component (its image, text, text input or scrollbar) is the one on its
// own node.
void RegisterWidgetTypes();

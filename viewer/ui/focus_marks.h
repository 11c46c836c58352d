// Where the keyboard is, plainly: the focused control is marked from the
// moment a window opens (Qt would mark it only after the first Tab), and a
// list or text area with the focus gets a ring along its edge in the
// highlight colour, which the styles' own marks on them (a dotted line
// round one cell, a line one pixel wide) are not.
#pragma once

class QWidget;

namespace viewer_ui {

// The style marks `window`'s focused control from now on, at every showing,
// as it does after the keyboard moved the focus.
void ShowFocusFromTheStart(QWidget& window);

// `control` (a list or text area) shows a ring two pixels wide along its
// edge while it has the focus: the palette's highlight colour where it
// stands out from the window's background by 3:1 or more, as marks that
// carry meaning must, else the text colour, in light and dark styles alike.
void MarkFocusPlainly(QWidget& control);

}  // namespace viewer_ui

// Where the design's pixels meet the screen's: the design gives sizes and
// stored column widths in pixels of its own font; the windows show them
// through these two, and keep what the user set in design pixels, so that
// what is stored never depends on the font the windows use.
#pragma once

namespace viewer_ui {

int ScreenPixels(int design_pixels);
int DesignPixels(int screen_pixels);

}  // namespace viewer_ui

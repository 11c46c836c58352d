#include "viewer/ui/design_pixels.h"

namespace viewer_ui {

// The windows use the design font's size: one design pixel is one pixel.
int ScreenPixels(int design_pixels) { return design_pixels; }
int DesignPixels(int screen_pixels) { return screen_pixels; }

}  // namespace viewer_ui

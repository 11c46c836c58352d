// Built into the RUV library only: loading it starts the application object
// and unloading it exits.
#include "conduit/conduit_app.h"

namespace {

struct LibraryLifetime {
  LibraryLifetime() { ruv_conduit::TheConduitApp().InitInstance(); }
  ~LibraryLifetime() { ruv_conduit::TheConduitApp().ExitInstance(); }
};

const LibraryLifetime lifetime;

}  // namespace

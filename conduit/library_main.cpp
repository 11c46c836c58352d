// Built into the RUV library only: loading it starts the application object
// and unloading it exits.
#include "conduit/conduit_app.h"

namespace {

struct LibraryLifetime {
  LibraryLifetime() { conduit::TheConduitApp().InitInstance(); }
  ~LibraryLifetime() { conduit::TheConduitApp().ExitInstance(); }
};

const LibraryLifetime lifetime;

}  // namespace

// unregister-tool: removes the conduit's registration for "RUV2" directly
// through the conduit manager it is linked against.
#include <cstdio>
#include <cstring>

#include "handheld/database_files.h"
#include "platform/condmgr/condmgr.h"

int main(int argc, char** argv) {
  if (argc > 1) {
    const bool help = std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0;
    std::fprintf(help ? stdout : stderr,
                 "Usage: unregister-tool\n"
                 "Removes the conduit registered for RUV2 through the conduit manager (CondMgr.dll).\n");
    return help ? 0 : 64;
  }
  const int32_t result = CmRemoveConduitByCreatorID(handheld::kCreatorId);
  std::fputs(result < 0 ? "Unregistration failed\n" : "Unregistration succeeded\n", stdout);
  return 0;
}

// unregister-tool: removes the conduit's registration for "RUV2" directly
// through the conduit manager it is linked against.
#include <cstdio>
#include <cstring>

#include "formats/pdb/database_files.h"
#include "platform/condmgr/condmgr.h"

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
      std::fputs("Usage: unregister-tool\n"
                 "Removes the conduit registered for RUV2 through the conduit manager (CondMgr.dll).\n",
                 stdout);
      return 0;
    }
  }
  // Installers pass arguments of their own; the removal must happen all the same.
  if (argc > 1) {
    std::fputs("unregister-tool: ignoring the arguments:", stderr);
    for (int i = 1; i < argc; ++i) std::fprintf(stderr, " %s", argv[i]);
    std::fputc('\n', stderr);
  }
  const int32_t result = CmRemoveConduitByCreatorID(pdb::kCreatorId);
  std::fputs(result < 0 ? "Unregistration failed\n" : "Unregistration succeeded\n", stdout);
  if (result < 0) std::fprintf(stderr, "unregister-tool: %s\n", CmResultText(result));
  return 0;
}

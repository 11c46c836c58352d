// The stand-in's handheld: a folder of database files named after the
// databases ("RUV_W_DB.pdb", in any case) and the application preferences in
// "Saved_Preferences.prc". What the sync host and tests use to run a
// synchronisation; conduits never call this.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace pdb {
class FileSource;
}

namespace cdk {

// Puts the handheld whose files are in `folder` into the cradle. Each file is
// read once, when its database is first opened, and held until the disconnect.
// The files are taken from `files` (and purges written there), by default
// the file system; it must live until the disconnect.
void ConnectHandheld(const std::filesystem::path& folder, pdb::FileSource* files = nullptr);

// Ends the synchronisation: closes what is still open, drops the conduit's
// registration and forgets the databases.
void DisconnectHandheld();

// Names of the databases open right now.
std::vector<std::string> OpenDatabases();

// The handheld's files that this synchronisation could not take as they are
// (damaged, too large, no regular file, unreadable), each named in the log:
// they are not to be backed up either. Until the disconnect.
std::vector<std::filesystem::path> RefusedFiles();

}  // namespace cdk

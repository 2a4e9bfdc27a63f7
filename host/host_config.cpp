/*
 * Fills a HostConfig from defaults and config.xml. LoadConfig resets the fields and makes the
 * mixed file manager with a plain manager in slot 0. It then overrides the title, fps and screen
 * size from whichever elements exist. Each child of the files element maps by its position to a
 * manager slot, so an entry at position 0 replaces the plain manager.
 */
#include "host/host_config.h"

#include <string_view>

#include "vell/archive.h"
#include "vell/file.h"
#include "vell/xml.h"

namespace brelt {

namespace {

using vell::Ref;

// Null when the archive loader or the archive cannot be made; otherwise the manager is made over
// the loaded archive.
Ref<vell::IFileManager> CreateArchiveManager(const char16_t* path) {
    auto loader = Ref<vell::IArchiveFileLoader>::Adopt(vell::CreateArchiveFileLoader());
    if (!loader) return {};
    auto archive = Ref<vell::IArchiveFile>::Adopt(loader->Load(path));
    if (!archive) return {};
    return Ref<vell::IFileManager>::Adopt(vell::CreateArchiveFileManager(archive.Get()));
}

// One entry of `files`; null for a name this host does not know. The
// directory entry really is spelled "dirctory-access".
Ref<vell::IFileManager> CreateManagerFor(vell::IXmlNode* entry) {
    // A node without a name matches no entry and yields null.
    const std::u16string_view name = entry->GetName() ? entry->GetName() : u"";
    if (name == u"default-access") return Ref<vell::IFileManager>::Adopt(vell::CreateFileManager());
    if (name == u"dirctory-access")
        return Ref<vell::IFileManager>::Adopt(vell::CreateDirectoryFileManager(entry->GetString()));
    if (name == u"archive-access") return CreateArchiveManager(entry->GetString());
    return {};
}

void ReadFiles(vell::IXmlNode* files, vell::IMixedFileManager* mixed) {
    auto children = Ref<vell::IXmlNodeList>::Adopt(files->GetChildren());
    if (!children) return;
    for (uint32_t i = 0; i < children->GetCount(); ++i) {
        // Position i is the slot, whether or not the entry makes a manager.
        vell::IXmlNode* entry = children->GetItem(i);
        if (!entry) continue;
        // An unknown or failed entry leaves slot i as it was, so a bad first entry keeps the plain
        // manager in slot 0.
        if (Ref<vell::IFileManager> manager = CreateManagerFor(entry)) mixed->SetFileManager(i, manager.Get());
    }
}

}  // namespace

void LoadConfig(HostConfig& config) {
    config.title.clear();
    config.fps = 60;
    config.width = 640;
    config.height = 480;
    config.fileManager = Ref<vell::IMixedFileManager>::Adopt(vell::CreateMixedFileManager());
    // Without a mixed manager nothing is read; the numeric defaults stand.
    if (!config.fileManager) return;
    if (auto plain = Ref<vell::IFileManager>::Adopt(vell::CreateFileManager()))
        config.fileManager->SetFileManager(0, plain.Get());

    auto loader = Ref<vell::IXmlLoader>::Adopt(vell::CreateXmlLoader());
    if (!loader) return;
    auto root = Ref<vell::IXmlNode>::Adopt(loader->Load(u"config.xml"));
    if (!root) return;

    // Children are borrowed from the tree, which `root` keeps alive.
    if (vell::IXmlNode* title = root->GetChild(u"title")) config.title = title->GetString() ? title->GetString() : u"";
    if (vell::IXmlNode* fps = root->GetChild(u"fps")) config.fps = fps->GetInt();
    if (vell::IXmlNode* screen = root->GetChild(u"screen")) {
        vell::IXmlNode* width = screen->GetChild(u"width");
        vell::IXmlNode* height = screen->GetChild(u"height");
        // Width and height are taken only as a pair. Non-positive values are not checked here;
        // InitializeHost rejects them.
        if (width && height) {
            config.width = width->GetInt();
            config.height = height->GetInt();
        }
    }
    if (vell::IXmlNode* files = root->GetChild(u"files")) ReadFiles(files, config.fileManager.Get());
}

}  // namespace brelt

// mosk-archive: packs a folder into a game archive and lists, extracts and
// verifies archives.
#include <cstdio>
#include <iostream>
#include <string>
#include <string_view>

#include "core/text/utf8.h"
#include "tools/mosk-archive/tool.h"
#include "vell/file.h"

namespace mosk_archive {

// Prints the message on standard error with the tool's prefix and gives the failure exit code, so
// callers can write return Fail(...).
int Fail(const std::string& message) {
    std::cerr << "mosk-archive: " << message << '\n';
    return kFailed;
}

// Prints the same message, for helpers that report their outcome as a bool.
bool Refuse(const std::string& message) {
    Fail(message);
    return false;
}

std::string Printable(std::u16string_view path) {
    // Archive paths from a broken file may hold unpaired surrogates.
    return vell::Utf16ToUtf8(path).value_or("<path that is not valid UTF-16>");
}

// Converts a file system path to the engine's UTF-16 form. An empty result means a message was
// printed and the caller should stop.
std::u16string EnginePath(const std::filesystem::path& path) {
    const std::string text = path.string();
    // The engine reads `\` as a separator, so such a name cannot be reached.
    if (text.find('\\') != std::string::npos) {
        Refuse(Text("'", text, "': names containing a backslash are not supported"));
        return {};
    }
    auto engine = vell::Utf8ToUtf16(text);
    // An empty path also ends here, since callers take an empty result as failure.
    if (!engine || engine->empty()) {
        Fail(Text("'", text, "': the name is not valid UTF-8"));
        return {};
    }
    return *engine;
}

// Gives an empty Ref after a message when the path is not a regular file, cannot be named for the
// engine, or does not load. A folder is refused here before the loader sees it.
vell::Ref<vell::IArchiveFile> LoadArchive(const std::filesystem::path& archive) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(archive, error)) {
        Fail(Text("'", archive.string(), "': ", (error ? error.message() : "not a file")));
        return {};
    }
    const std::u16string path = EnginePath(archive);
    if (path.empty()) return {};
    auto loader = vell::Ref<vell::IArchiveFileLoader>::Adopt(vell::CreateArchiveFileLoader());
    auto loaded = vell::Ref<vell::IArchiveFile>::Adopt(loader->Load(path.c_str()));
    if (!loaded) Fail(Text("'", archive.string(), "' is not an archive (or cannot be read)"));
    return loaded;
}

namespace {

constexpr char kUsageText[] =
    "usage: mosk-archive pack DIR ARCHIVE     pack every file below DIR\n"
    "       mosk-archive list ARCHIVE         print each entry's size and path\n"
    "       mosk-archive extract ARCHIVE DIR  write every entry below DIR\n"
    "       mosk-archive verify ARCHIVE       check that every entry is readable\n";

int Usage() {
    std::cerr << kUsageText;
    return kUsage;
}

}  // namespace
}  // namespace mosk_archive

// Exit codes are kOk on success or help, the failure code from a command, and kUsage for an
// unknown command or a wrong argument count.
int main(int argc, char** argv) {
    using namespace mosk_archive;
    if (argc < 2) return Usage();
    const std::string_view command = argv[1];
    // Help goes to standard output and succeeds, unlike a usage error.
    if (command == "-h" || command == "--help") {
        std::cout << kUsageText;
        return kOk;
    }
    if (command == "pack" && argc == 4) return Pack(argv[2], argv[3]);
    if (command == "list" && argc == 3) return List(argv[2]);
    if (command == "extract" && argc == 4) return Extract(argv[2], argv[3]);
    if (command == "verify" && argc == 3) return Verify(argv[2]);
    return Usage();
}

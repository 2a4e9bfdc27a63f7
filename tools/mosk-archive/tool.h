#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "vell/archive.h"
#include "vell/ref.h"

namespace mosk_archive {

// Exit statuses.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// Joins the parts of a message.
template <class... Parts>
std::string Text(const Parts&... parts) {
    std::string text;
    (text.append(std::string_view(parts)), ...);
    return text;
}

// Writes "mosk-archive: <message>" to standard error; returns kFailed.
int Fail(const std::string& message);
// The same message, for functions that answer false on failure.
bool Refuse(const std::string& message);

int Pack(const std::filesystem::path& directory, const std::filesystem::path& archive);
int List(const std::filesystem::path& archive);
int Extract(const std::filesystem::path& archive, const std::filesystem::path& directory);
int Verify(const std::filesystem::path& archive);

// Loads an archive's directory, or reports why it cannot (null).
vell::Ref<vell::IArchiveFile> LoadArchive(const std::filesystem::path& archive);

// An archive path for messages: UTF-8 with the archive's `\` separators.
std::string Printable(std::u16string_view path);

// A system path as the engine takes it; empty (after a message) if the path
// cannot be given to the engine.
std::u16string EnginePath(const std::filesystem::path& path);

}  // namespace mosk_archive

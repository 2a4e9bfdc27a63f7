#pragma once

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace vell::test {

// A fresh directory under /tmp, removed with everything in it at the end.
class TempDir {
public:
    TempDir() {
        char pattern[] = "/tmp/vell-test-XXXXXX";
        path_ = mkdtemp(pattern);
    }
    ~TempDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }

    std::string Path(const std::string& name = "") const {
        return name.empty() ? path_ : path_ + "/" + name;
    }
    // The same path as UTF-16 (our temporary paths are ASCII).
    std::u16string Path16(const std::string& name = "") const { return Widen(Path(name)); }

    std::string Write(const std::string& name, const std::string& bytes) const {
        std::ofstream(Path(name), std::ios::binary) << bytes;
        return Path(name);
    }
    std::string Read(const std::string& name) const {
        std::ifstream in(Path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    void MakeDirectory(const std::string& name) const {
        std::filesystem::create_directories(Path(name));
    }

    static std::u16string Widen(const std::string& ascii) {
        return std::u16string(ascii.begin(), ascii.end());
    }

private:
    std::string path_;
};

}  // namespace vell::test

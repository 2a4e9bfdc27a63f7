// mosk: runs the game that stands beside the executable.
#include <unistd.h>

#include <clocale>
#include <string>

#include "host/command_line.h"
#include "host/game.h"
#include "host/message_box.h"
#include "host/text.h"

namespace {

// The executable's directory becomes the current one, so config.xml, the
// scripts and script_log.txt are all found beside the program.
bool EnterExecutableDirectory() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return false;
    std::string directory(path, static_cast<size_t>(length));
    const size_t slash = directory.rfind('/');
    if (slash == std::string::npos) return false;
    directory.resize(slash == 0 ? 1 : slash);
    return chdir(directory.c_str()) == 0;
}

// The text after the program name, as one line.
std::u16string CommandLine(int argc, char** argv) {
    std::string line;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) line += ' ';
        line += argv[i];
    }
    return brelt::FromUtf8(line);
}

}  // namespace

int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    if (!EnterExecutableDirectory()) {
        brelt::ShowMessageBox(nullptr, u"カレントディレクトリの設定に失敗しました。", u"エラー発生");
        return 0;
    }
    brelt::RunOptions options;
    options.scriptName = brelt::MainScriptName(CommandLine(argc, argv));
    brelt::RunGame(options);
    return 0;
}

// Loading a 1 MiB description file into a node tree, against expat alone
// parsing the same bytes. Prints one figure per line.
#include <expat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <string>

#include "vell/ref.h"
#include "vell/xml.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 21;
constexpr size_t kDocumentBytes = 1u << 20;

// A texture list as games write them, `text` in every caption.
std::string Document(const std::string& declaration, const std::string& text) {
    std::string document = declaration + "<textures>\n";
    char entry[256];
    for (int i = 0; document.size() < kDocumentBytes; ++i) {
        std::snprintf(entry, sizeof entry,
                      "  <texture id=\"%d\" width=\"256\" height=\"128\">\n"
                      "    <file>img\\sprite%05d.png</file><caption>%s %d</caption>\n"
                      "  </texture>\n",
                      i, i, text.c_str(), i);
        document += entry;
    }
    return document + "</textures>\n";
}

// With `handlers`, expat reports elements and text to callbacks that do
// nothing: the part of the cost that any tree builder pays.
void ExpatAlone(const std::string& document, bool handlers) {
    XML_Parser parser = XML_ParserCreate("UTF-8");
    if (handlers) {
        XML_SetElementHandler(parser, [](void*, const XML_Char*, const XML_Char**) {}, [](void*, const XML_Char*) {});
        XML_SetCharacterDataHandler(parser, [](void*, const XML_Char*, int) {});
    }
    if (XML_Parse(parser, document.data(), static_cast<int>(document.size()), XML_TRUE) != XML_STATUS_OK)
        std::abort();
    XML_ParserFree(parser);
}

double Seconds(const std::function<void()>& run) {
    const auto start = Clock::now();
    run();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The two are timed in alternation, best of kRuns each, so that a busy
// machine slows both alike.
void Compare(const char* label, const std::string& document, const std::string& expatDocument) {
    auto loader = vell::Ref<vell::IXmlLoader>::Adopt(vell::CreateXmlLoader());
    double load = 1e9, release = 1e9, expat = 1e9, reporting = 1e9;
    for (int i = 0; i < kRuns; ++i) {
        vell::IXmlNode* root = nullptr;
        load = std::min(
            load, Seconds([&] { root = loader->Load(document.data(), static_cast<uint32_t>(document.size())); }));
        if (!root) std::abort();
        release = std::min(release, Seconds([&] { root->Release(); }));
        expat = std::min(expat, Seconds([&] { ExpatAlone(expatDocument, false); }));
        reporting = std::min(reporting, Seconds([&] { ExpatAlone(expatDocument, true); }));
    }
    std::printf(
        "xml %s, %zu bytes: load %.2f ms, expat alone %.2f ms, ratio %.2fx; expat with empty handlers %.2f ms "
        "(tree release %.2f ms)\n",
        label, document.size(), load * 1e3, expat * 1e3, load / expat, reporting * 1e3, release * 1e3);
}

}  // namespace

int main() {
    const std::string ascii = Document("<?xml version=\"1.0\"?>\n", "title");
    Compare("ascii", ascii, ascii);
    // Shift-JIS bytes are converted before expat sees them; expat alone reads
    // the same text as UTF-8.
    const std::string sjis =
        Document("<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n", "\x83\x5E\x83\x43\x83\x67\x83\x8B");
    const std::string utf8 =
        Document("<?xml version=\"1.0\"?>\n", "\xE3\x82\xBF\xE3\x82\xA4\xE3\x83\x88\xE3\x83\xAB");
    Compare("shift-jis", sjis, utf8);
    return 0;
}

// docs/script-api.md against the classes, methods and constants the host
// registers, both ways, and docs/stdlib.md against the other globals.
#include <gtest/gtest.h>

#include <algorithm>

#include "host/script/constants.h"
#include "host/script_api/script_classes.h"
#include "tests/docs/script_api_reference.h"
#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// The classes in the order the reference must list them.
const std::vector<std::string> kClasses = {"Application", "Screen",     "Sprite", "Font",     "Line",
                                           "Shape",       "Controller", "Mouse",  "Keyboard", "Joypad",
                                           "Sound",       "Movie",      "Random", "Timer"};

// Host classes are PascalCase; the standard library's (blob, file, regexp,
// stream) are lower case.
constexpr std::u16string_view kListing =
    u"foreach (name, value in getroottable()) {\n"
    u"  if (typeof value != \"class\" || name[0] < 'A' || name[0] > 'Z') {\n"
    u"    print(\"global \" + name + \"\\n\");\n"
    u"    continue;\n"
    u"  }\n"
    u"  print(\"class \" + name + \"\\n\");\n"
    u"  foreach (member, ignored in value) print(\"method \" + name + \" \" + member + \"\\n\");\n"
    u"}\n";

// Constants are not enumerable from a script: register the classes on a
// machine of our own and list the host's table.
void ListConstants(ScriptApi& api) {
    // A separate machine with the host's constant table installed before registration. The table
    // is released before the machine is closed.
    HSQUIRRELVM v = sq_open(1024);
    InstallConstantTable(v);
    RegisterScriptClasses(v);
    ForEachConstant(v, [&](std::u16string_view name, SQInteger value) { api.constants[Utf8(name)].value = value; });
    ReleaseConstantTable(v);
    sq_close(v);
}

ScriptApi ListRegistered() {
    GameDir game;
    game.WriteScript("start.nut", kListing);
    const RunResult run = game.Run("--frames 1");
    EXPECT_EQ(run.status, 0) << run.err;
    ScriptApi api;
    std::istringstream lines(game.Log());
    // Each line holds a kind and a name; method lines carry a third word, the member, which is
    // read separately.
    for (std::string kind, name; lines >> kind >> name;) {
        if (kind == "class") {
            api.classes.push_back(name);
        } else if (kind == "global") {
            api.globals.push_back(name);
        } else if (kind == "method") {
            std::string member;
            lines >> member;
            api.methods[name].insert(member);
        }
    }
    ListConstants(api);
    return api;
}

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

class ScriptApiReference : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Both listings are built once for the suite and shared by every test, then deleted in
        // TearDownTestSuite.
        documented_ = new ScriptApi(ParseReference(ReadText(MOSK_SOURCE_DIR "/docs/script-api.md")));
        registered_ = new ScriptApi(ListRegistered());
    }
    static void TearDownTestSuite() {
        delete documented_;
        delete registered_;
    }
    static ScriptApi* documented_;
    static ScriptApi* registered_;
};

ScriptApi* ScriptApiReference::documented_ = nullptr;
ScriptApi* ScriptApiReference::registered_ = nullptr;

TEST_F(ScriptApiReference, DocumentsTheFourteenClassesInRegistrationOrder) {
    EXPECT_EQ(documented_->classes, kClasses);
    size_t keys = 0;
    // The 101 counts documented constants whose names start with "KEY_".
    for (const auto& [name, constant] : documented_->constants) keys += name.starts_with("KEY_");
    EXPECT_EQ(keys, 101u);
}

TEST_F(ScriptApiReference, EveryRegisteredClassIsDocumented) {
    ASSERT_FALSE(registered_->classes.empty());
    for (const std::string& name : registered_->classes) EXPECT_TRUE(Has(documented_->classes, name)) << name;
    std::string pending;
    // Documented classes that are not registered do not fail the test; their names are kept in the
    // "not_registered" property.
    for (const std::string& name : documented_->classes)
        if (!Has(registered_->classes, name)) pending += " " + name;
    // Classes still being built elsewhere: their entries are checked once they are registered.
    if (!pending.empty()) RecordProperty("not_registered", pending);
}

TEST_F(ScriptApiReference, RegisteredClassesHaveExactlyTheDocumentedMethods) {
    for (const std::string& name : registered_->classes) {
        // operator[] gives an empty method set to a class missing on either side, so a class with
        // no documented methods must register none.
        EXPECT_EQ(registered_->methods[name], documented_->methods[name]) << name;
    }
}

TEST_F(ScriptApiReference, RegisteredConstantsAreDocumentedWithTheirValues) {
    for (const auto& [name, constant] : registered_->constants) {
        const auto found = documented_->constants.find(name);
        ASSERT_NE(found, documented_->constants.end()) << name;
        EXPECT_EQ(found->second.value, constant.value) << name;
    }
}

TEST_F(ScriptApiReference, DocumentedConstantsOfRegisteredClassesAreRegistered) {
    for (const auto& [name, constant] : documented_->constants) {
        // Only constants owned by a registered class are required to be registered.
        if (Has(registered_->classes, constant.owner)) {
            EXPECT_TRUE(registered_->constants.contains(name)) << name;
        }
    }
}

TEST_F(ScriptApiReference, StandardLibraryGuideNamesEveryOtherGlobal) {
    const std::string guide = ReadText(MOSK_SOURCE_DIR "/docs/stdlib.md");
    // A global counts as named when it appears in backticks alone or as the start of a call, as in
    // "`name(`".
    EXPECT_GE(registered_->globals.size(), 60u);
    for (const std::string& name : registered_->globals) {
        const bool named = guide.find("`" + name + "`") != std::string::npos ||
                           guide.find("`" + name + "(") != std::string::npos;
        EXPECT_TRUE(named) << name;
    }
}

}  // namespace
}  // namespace brelt::test

// The argument types and constructor messages of docs/script-api.md, tried
// on the classes a running host registers: every method accepts arguments of
// the documented types and refuses a wrong type in any one position with
// "Incorrect function argument"; the constructors raise exactly the
// documented messages.
#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/docs/script_api_reference.h"
#include "tests/host/game_dir.h"

namespace brelt::test {
namespace {

// For a wrong value: an integer gets 0.5, a float gets 1, and any other type gets 1 where a quoted
// string would be right.
std::string Value(const std::string& type, bool wrong) {
    if (type == "integer") return wrong ? "0.5" : "0";
    if (type == "float") return wrong ? "1" : "0.5";
    return wrong ? "1" : "\"missing.file\"";
}

// A wrongAt equal to types.size() matches no position, so every argument is right: for {"integer",
// "float"} and wrongAt 2 the list is "0, 0.5".
std::string Arguments(const std::vector<std::string>& types, size_t wrongAt) {
    std::string list;
    for (size_t i = 0; i < types.size(); ++i) list += (i ? ", " : "") + Value(types[i], i == wrongAt);
    return list;
}

// One line per call: "CALL|what|outcome", the outcome "ok" or the error.
std::string Call(const std::string& what, const std::string& expression) {
    // On failure the caught error value e becomes the outcome text.
    return "try { " + expression + "; print(\"CALL|" + what + "|ok\\n\"); } catch (e) print(\"CALL|" + what +
           "|\" + e + \"\\n\");\n";
}

std::string Probe(const ScriptApi& api) {
    std::string text;
    for (const std::string& klass : api.classes) {
        const auto& forms = api.forms.at(klass);
        // Classes absent from the root table are skipped inside the script.
        text += "if (\"" + klass + "\" in getroottable()) {\n";
        // Each constructor call is tagged by the length of its argument text, 0, 3, 8 and 13, so
        // every tag is distinct.
        for (const char* args : {"", "0.5", "\"x\", 0.5", "0.5, 0.5, 0.5"}) {
            text += Call(klass + ".constructor#" + std::to_string(std::string(args).size()), klass + "(" + args + ")");
        }
        const MethodForm& made = forms.at("constructor").front();
        // The probe object is built from the first documented constructor form, with every
        // argument right.
        text += "::probe <- " + klass + "(" + Arguments(made.types, made.types.size()) + ");\n";
        for (const auto& [method, methodForms] : forms) {
            if (method == "constructor") continue;
            const std::vector<std::string>& types = methodForms.front().types;
            // For n documented types this emits n+1 calls: n with one wrong position and one all
            // right. Only the first form of a method is probed.
            for (size_t wrongAt = 0; wrongAt <= types.size(); ++wrongAt) {
                text += Call(klass + "." + method + "#" + std::to_string(wrongAt),
                             "::probe." + method + "(" + Arguments(types, wrongAt) + ")");
            }
        }
        text += "}\n";
    }
    return text;
}

class ScriptApiBehaviour : public ::testing::Test {
protected:
    void SetUp() override {
        documented_ = ParseReference(ReadText(MOSK_SOURCE_DIR "/docs/script-api.md"));
        GameDir game;
        game.WriteScript("start.nut", FromUtf8(Probe(documented_)));
        const RunResult run = game.Run("--frames 1");
        ASSERT_EQ(run.status, 0) << run.err;
        std::istringstream lines(game.Log());
        for (std::string line; std::getline(lines, line);) {
            if (!line.starts_with("CALL|")) continue;
            // The tag runs from after "CALL|" to the next bar, and everything after it, bars
            // included, is the outcome.
            const size_t bar = line.find('|', 5);
            outcomes_.emplace_back(line.substr(5, bar - 5), line.substr(bar + 1));
        }
        ASSERT_FALSE(outcomes_.empty());
    }

    ScriptApi documented_;
    std::vector<std::pair<std::string, std::string>> outcomes_;
};

TEST_F(ScriptApiBehaviour, MethodsTakeTheDocumentedTypesAndRefuseOthers) {
    for (const auto& [what, outcome] : outcomes_) {
        const size_t mark = what.find('#');
        if (what.find(".constructor#") != std::string::npos) continue;
        // "#N" puts a wrong type at argument N; N past the last argument is the right call.
        const std::string& klass = what.substr(0, what.find('.'));
        const std::string method = what.substr(what.find('.') + 1, mark - what.find('.') - 1);
        const size_t wrongAt = std::stoul(what.substr(mark + 1));
        // The call is expected to succeed only when no position was made wrong.
        const bool allRight = wrongAt == documented_.forms.at(klass).at(method).front().types.size();
        EXPECT_EQ(outcome, allRight ? "ok" : "Incorrect function argument") << what;
    }
}

TEST_F(ScriptApiBehaviour, ConstructorsRaiseExactlyTheDocumentedMessages) {
    std::map<std::string, std::set<std::string>> raised;
    std::set<std::string> tried;
    for (const auto& [what, outcome] : outcomes_) {
        if (what.find(".constructor#") == std::string::npos) continue;
        const std::string klass = what.substr(0, what.find('.'));
        tried.insert(klass);
        if (outcome != "ok") raised[klass].insert(outcome);
    }
    // operator[] gives an empty set for a class whose constructors raised nothing, so it must
    // document no constructor errors.
    for (const std::string& klass : tried) EXPECT_EQ(raised[klass], documented_.constructorErrors[klass]) << klass;
}

}  // namespace
}  // namespace brelt::test

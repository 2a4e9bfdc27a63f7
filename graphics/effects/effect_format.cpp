/*
 * Parses the text effect format into an EffectDesc, line by line. Lines split into words on
 * spaces, tabs and carriage returns. vertex and fragment blocks capture raw program source up to
 * an end line, technique opens a technique, pass adds a pass to the latest technique, and program
 * and the state keywords fill the latest pass. After the last line the whole description is
 * checked. The first error stops parsing with a message naming the line or the end of file.
 */
#include "graphics/effects/effect_format.h"

#include <algorithm>
#include <array>
#include <utility>

namespace vell {

namespace {

// Carriage return counts as a space, so lines ending in CR LF parse like lines ending in LF.
constexpr std::string_view kSpaces = " \t\r";

struct Keyword {
    std::string_view word;
    int32_t value;
};

// Values are BlendMode, CullMode, 0/1 and TextureFilter.
constexpr std::array kBlendModes = {Keyword{"none", 0}, Keyword{"alpha", 1}, Keyword{"add", 2},
                                    Keyword{"subtract", 3}};
constexpr std::array kCullModes = {Keyword{"none", 0}, Keyword{"clockwise", 1},
                                   Keyword{"counterclockwise", 2}};
constexpr std::array kSwitches = {Keyword{"off", 0}, Keyword{"on", 1}};
constexpr std::array kFilters = {Keyword{"point", 0}, Keyword{"linear", 1}};

// A pass state keyword, the EffectPassDesc member it writes and its allowed words. The member
// pointer lets PassState serve all five keywords.
struct StateDirective {
    std::string_view word;
    int32_t EffectPassDesc::*field;
    const Keyword* values;
    std::size_t valueCount;
};

constexpr StateDirective kStates[] = {
    {"blend", &EffectPassDesc::blend, kBlendModes.data(), kBlendModes.size()},
    {"cull", &EffectPassDesc::cull, kCullModes.data(), kCullModes.size()},
    {"depth-test", &EffectPassDesc::depthTest, kSwitches.data(), kSwitches.size()},
    {"depth-write", &EffectPassDesc::depthWrite, kSwitches.data(), kSwitches.size()},
    {"filter", &EffectPassDesc::filter, kFilters.data(), kFilters.size()},
};

// For example, blend and alpha separated by two spaces and followed by a tab give two words; an
// empty or all-space line gives none.
std::vector<std::string_view> SplitWords(std::string_view line) {
    std::vector<std::string_view> words;
    for (std::size_t start = line.find_first_not_of(kSpaces); start != std::string_view::npos;
         start = line.find_first_not_of(kSpaces, start)) {
        // find_first_of returns npos for the last word, and min turns that into the line's end.
        const std::size_t end = std::min(line.find_first_of(kSpaces, start), line.size());
        words.push_back(line.substr(start, end - start));
        start = end;
    }
    return words;
}

class Parser {
public:
    Parser(std::string_view text, EffectDesc* effect) : text_(text), effect_(effect) {}

    bool Run(std::string* message) {
        if (text_.starts_with("\xEF\xBB\xBF")) text_.remove_prefix(3);
        while (NextLine()) {
            const auto words = SplitWords(line_);
            // Comments are recognised only by the first word, so # or // starts a comment line;
            // there are no trailing comments.
            if (words.empty() || words[0].starts_with('#') || words[0].starts_with("//")) continue;
            if (!Directive(words)) return Fail(message);
        }
        // Set before the checks below so that their errors read "end of file" instead of the last
        // line's number.
        atEnd_ = true;
        if (effect_->techniques.empty()) {
            error_ = "the effect has no technique";
            return Fail(message);
        }
        // Every technique needs a pass and every pass a program line. PassPrograms sets the
        // fragment index together with the vertex one, so checking one suffices.
        for (const auto& technique : effect_->techniques) {
            if (technique.passes.empty()) {
                error_ = "technique " + technique.name + " has no pass";
                return Fail(message);
            }
            for (const auto& pass : technique.passes) {
                if (pass.vertexProgram == EffectPassDesc::kNoProgram) {
                    error_ = "a pass of technique " + technique.name + " has no program line";
                    return Fail(message);
                }
            }
        }
        return true;
    }

private:
    // Lines break only at newline characters. Text a, newline, b yields the lines a and b. A
    // trailing newline yields no extra empty line, because position_ then equals the size.
    bool NextLine() {
        if (position_ >= text_.size()) return false;
        const std::size_t end = std::min(text_.find('\n', position_), text_.size());
        line_ = text_.substr(position_, end - position_);
        position_ = end + 1;
        ++lineNumber_;
        return true;
    }

    // message may be null, in which case the error text is dropped.
    bool Fail(std::string* message) {
        if (message) *message = (atEnd_ ? "end of file" : "line " + std::to_string(lineNumber_)) + ": " + error_;
        return false;
    }

    bool Error(std::string text) {
        error_ = std::move(text);
        return false;
    }

    bool Directive(const std::vector<std::string_view>& words) {
        const std::string_view word = words[0];
        if (word == "vertex") return Program(words, EffectProgramDesc::VERTEX);
        if (word == "fragment") return Program(words, EffectProgramDesc::FRAGMENT);
        if (word == "technique") return Technique(words);
        if (word == "pass") return Pass(words);
        if (word == "program") return PassPrograms(words);
        for (const StateDirective& state : kStates) {
            if (word == state.word) return PassState(words, state);
        }
        return Error("unknown directive " + std::string(word));
    }

    bool Program(const std::vector<std::string_view>& words, EffectProgramDesc::Stage stage) {
        if (words.size() != 2) return Error(std::string(words[0]) + " takes one name");
        // Vertex and fragment programs share one namespace, so using the same name for both is a
        // duplicate.
        if (FindProgram(words[1]) >= 0) return Error("program " + std::string(words[1]) + " is defined twice");
        // firstLine is the line after the header, where the source starts.
        EffectProgramDesc program{std::string(words[1]), stage, lineNumber_ + 1, {}};
        const uint32_t startLine = lineNumber_;
        while (NextLine()) {
            const auto body = SplitWords(line_);
            if (body.size() == 1 && body[0] == "end") {
                effect_->programs.push_back(std::move(program));
                return true;
            }
            // Source lines are kept whole, indentation included, each ended with a newline. Only a
            // line whose sole word is end closes the block.
            program.source.append(line_).push_back('\n');
        }
        // Without an end line the reading has run to the end of the text, so the line number is
        // put back and the error points at the header.
        lineNumber_ = startLine;
        return Error("program " + program.name + " has no end line");
    }

    bool Technique(const std::vector<std::string_view>& words) {
        if (words.size() != 2) return Error("technique takes one name");
        for (const auto& technique : effect_->techniques) {
            if (technique.name == words[1]) return Error("technique " + std::string(words[1]) + " is defined twice");
        }
        effect_->techniques.push_back({std::string(words[1]), {}});
        return true;
    }

    bool Pass(const std::vector<std::string_view>& words) {
        if (effect_->techniques.empty()) return Error("pass outside a technique");
        // The name is optional, and passes in one technique may repeat a name or have none.
        if (words.size() > 2) return Error("pass takes at most one name");
        EffectPassDesc pass;
        if (words.size() == 2) pass.name = words[1];
        effect_->techniques.back().passes.push_back(std::move(pass));
        return true;
    }

    EffectPassDesc* CurrentPass() {
        if (effect_->techniques.empty() || effect_->techniques.back().passes.empty()) return nullptr;
        return &effect_->techniques.back().passes.back();
    }

    // Programs are looked up among those already parsed, so a program block must come before the
    // pass that names it. A second program line in the same pass replaces the first pair.
    bool PassPrograms(const std::vector<std::string_view>& words) {
        EffectPassDesc* pass = CurrentPass();
        if (!pass) return Error("program outside a pass");
        if (words.size() != 3) return Error("program takes a vertex and a fragment program name");
        const int32_t vertex = FindProgram(words[1]);
        const int32_t fragment = FindProgram(words[2]);
        if (vertex < 0 || effect_->programs[vertex].stage != EffectProgramDesc::VERTEX) {
            return Error("no vertex program " + std::string(words[1]));
        }
        if (fragment < 0 || effect_->programs[fragment].stage != EffectProgramDesc::FRAGMENT) {
            return Error("no fragment program " + std::string(words[2]));
        }
        pass->vertexProgram = static_cast<uint32_t>(vertex);
        pass->fragmentProgram = static_cast<uint32_t>(fragment);
        return true;
    }

    bool PassState(const std::vector<std::string_view>& words, const StateDirective& state) {
        EffectPassDesc* pass = CurrentPass();
        if (!pass) return Error(std::string(state.word) + " outside a pass");
        // Any word count other than two falls through to the same error as an unknown value, for
        // example "blend takes one of none|alpha|add|subtract".
        if (words.size() == 2) {
            for (std::size_t i = 0; i < state.valueCount; ++i) {
                if (words[1] == state.values[i].word) {
                    pass->*state.field = state.values[i].value;
                    return true;
                }
            }
        }
        std::string expected;
        for (std::size_t i = 0; i < state.valueCount; ++i) {
            expected.append(i ? "|" : "").append(state.values[i].word);
        }
        return Error(std::string(state.word) + " takes one of " + expected);
    }

    // Returns the index in effect_->programs, or -1 when no program has that name, whatever its
    // stage.
    int32_t FindProgram(std::string_view name) const {
        for (std::size_t i = 0; i < effect_->programs.size(); ++i) {
            if (effect_->programs[i].name == name) return static_cast<int32_t>(i);
        }
        return -1;
    }

    std::string_view text_;
    EffectDesc* effect_;
    std::size_t position_ = 0;
    std::string_view line_;
    uint32_t lineNumber_ = 0;
    bool atEnd_ = false;
    std::string error_;
};

}  // namespace

// effect must not be null. It is cleared first, so after a failure it holds what was parsed up to
// the error.
bool ParseEffect(std::string_view text, EffectDesc* effect, std::string* message) {
    *effect = {};
    return Parser(text, effect).Run(message);
}

}  // namespace vell

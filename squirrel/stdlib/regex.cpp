/*
 * Compiles a pattern in two passes and matches it with a backtracking machine. Parser reads the
 * pattern by recursive descent into a vector of Node records that refer to their children by
 * index, and appends character classes to the Program it shares with the Emitter. Emitter then
 * flattens the tree into Inst code, patching jump targets once they are known. Compile frames that
 * code with saves of registers 0 and 1 and a final kMatch. Match or Search call Prepare before Run
 * executes it, and Run keeps an explicit stack of branches and register undos. Without counted
 * repeats it remembers explored (instruction, position) states in a bitmap; otherwise it counts
 * steps against a budget.
 */
#include "regex.h"

#include <algorithm>

namespace sqstd {

namespace {

// Error messages are handed out by pointer, so they live in static storage that outlasts any
// Parser or Regex.
constexpr char16_t kLetterExpected[] = u"letter expected";
constexpr char16_t kExpectedParen[] = u"expected paren";
constexpr char16_t kEmptyClass[] = u"empty class";
constexpr char16_t kInvalidRange[] = u"invalid range";
constexpr char16_t kNumberExpected[] = u"number expected";
constexpr char16_t kCommaOrBrace[] = u", or } expected";
constexpr char16_t kUnexpectedCharacter[] = u"unexpected character";

// Marks a repeat with no upper limit, in Node::max, in kStar's d and in kRepeatLoop's c.
constexpr int32_t kUnbounded = -1;
// Repeat counts are 16-bit in 2.2; larger ones are refused rather than looped.
constexpr int32_t kMaxRepeat = 0xFFFF;
// Memory allowed for remembering explored states, in bits.
constexpr size_t kMaxVisitedBits = size_t{64} << 20;
// Steps allowed to one Match or Search when explored states are not
// remembered (patterns with counted groups): a fraction of a second.
constexpr int64_t kStepBudget = 50'000'000;
// Pending alternatives one Match or Search may hold (16 bytes each).
constexpr size_t kMaxBacktrack = size_t{1} << 23;

// The narrow C classification the 2.2 library uses: only ASCII is dependable,
// so units above 0x7F belong to no class.
bool IsSpace(char16_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char16_t c) { return c >= '0' && c <= '9'; }
bool IsLower(char16_t c) { return c >= 'a' && c <= 'z'; }
bool IsUpper(char16_t c) { return c >= 'A' && c <= 'Z'; }
bool IsAlpha(char16_t c) { return IsLower(c) || IsUpper(c); }
bool IsXDigit(char16_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool IsCntrl(char16_t c) { return c < 0x20 || c == 0x7F; }
// Printable ASCII other than space, letters and digits.
bool IsPunct(char16_t c) { return c > 0x20 && c < 0x7F && !IsAlpha(c) && !IsDigit(c); }

// The class escapes: lower case is the class, upper case its complement
// (\l and \u are the lower- and upper-case letters).
bool IsClassEscape(char16_t e) {
    // Escapes not listed here are literal units through EscapedChar, except \b and \B outside a
    // class.
    switch (e) {
    case 'a': case 'A': case 'w': case 'W': case 's': case 'S': case 'd': case 'D':
    case 'x': case 'X': case 'c': case 'C': case 'p': case 'P': case 'l': case 'u':
        return true;
    default:
        return false;
    }
}

// Any escape that IsClassEscape does not accept matches nothing here.
bool InClassEscape(char16_t e, char16_t c) {
    switch (e) {
    case 'a': return IsAlpha(c);
    case 'A': return !IsAlpha(c);
    case 'w': return IsAlpha(c) || IsDigit(c) || c == '_';
    case 'W': return !(IsAlpha(c) || IsDigit(c) || c == '_');
    case 's': return IsSpace(c);
    case 'S': return !IsSpace(c);
    case 'd': return IsDigit(c);
    case 'D': return !IsDigit(c);
    case 'x': return IsXDigit(c);
    case 'X': return !IsXDigit(c);
    case 'c': return IsCntrl(c);
    case 'C': return !IsCntrl(c);
    case 'p': return IsPunct(c);
    case 'P': return !IsPunct(c);
    case 'l': return IsLower(c);
    case 'u': return IsUpper(c);
    default: return false;
    }
}

char16_t EscapedChar(char16_t e) {
    switch (e) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    case 'f': return '\f';
    case 'v': return '\v';
    default: return e;
    }
}

// Opcodes of Inst; the comments name which of the fields a to d each one reads.
enum Op : int32_t {
    kChar,      // a: the unit
    kAny,
    kClass,     // a: class index
    kBol,
    kEol,
    kWordBoundary,
    kNotWordBoundary,
    kSave,      // a: register
    kSplit,     // try a, then b
    kJump,      // a
    kRepeatInit,  // a: counter register (its mark register follows it)
    kRepeatLoop,  // a: counter register, b: min, c: max, d: exit
    kRepeatNext,  // a: counter register
    kStar,      // a single-unit matcher repeated greedily: a: op, b: operand, c: min, d: max
    kMatch,
};

// Fields an op does not use stay zero.
struct Inst {
    int32_t op;
    int32_t a = 0;
    int32_t b = 0;
    int32_t c = 0;
    int32_t d = 0;
};

// A single unit is stored as a range with low equal to high.
struct ClassItem {
    char16_t low;
    char16_t high;
    char16_t escape;  // non-zero: a class escape instead of a range
};

struct CharClass {
    bool negated = false;
    std::vector<ClassItem> items;

    // The first item that holds the unit ends the scan, and negation flips the final answer:
    // [^a-c] rejects 'b' because found is true and negated is true.
    bool Contains(char16_t c) const {
        bool found = false;
        for (const ClassItem& item : items) {
            found = item.escape ? InClassEscape(item.escape, c) : (c >= item.low && c <= item.high);
            if (found) break;
        }
        return found != negated;
    }
};

// Parse tree, emitted into instructions once the whole pattern is read.
struct Node {
    // Leaves carry their unit or class index in value. Groups, alternations, sequences and repeats
    // own children, which are indexes into the Parser's node vector rather than pointers, because
    // that vector reallocates as it grows.
    enum Kind { kUnit, kAnyUnit, kSet, kAnchorBol, kAnchorEol, kBoundary, kNotBoundary,
                kGroup, kAlternation, kSequence, kRepeat };
    Node(Kind k, int32_t v = 0) : kind(k), value(v) {}
    Kind kind;
    int32_t value;       // unit, class index, group number (-1: no capture)
    // Counts of a kRepeat; max is kUnbounded for * and +.
    int32_t min = 0;
    int32_t max = 0;
    std::vector<int32_t> children;
};

// Recursive descent with one grammar level per method: alternation, sequence, quantified atom,
// atom. Every method returns a node index or -1, and once error_ is set each caller returns at
// once, so the first failure is the one reported.
class Parser {
public:
    Parser(std::u16string_view pattern, std::vector<CharClass>& classes)
        : p_(pattern), classes_(classes) {}

    // Returns the root node or -1 with error_ set.
    int32_t ParseAll() {
        // Sequences stop at '|' or ')', and the alternation consumes each '|', so any text left
        // over here starts with an unmatched ')'.
        const int32_t root = ParseAlternation();
        if (error_) return -1;
        if (pos_ < p_.size()) return Fail(kUnexpectedCharacter);
        return root;
    }

    const char16_t* error() const { return error_; }
    int32_t groups() const { return groups_; }
    std::vector<Node>& nodes() { return nodes_; }

private:
    // Returns -1 so a caller can return it as its node index.
    int32_t Fail(const char16_t* message) {
        if (!error_) error_ = message;
        return -1;
    }

    int32_t Add(Node node) {
        nodes_.push_back(std::move(node));
        return static_cast<int32_t>(nodes_.size() - 1);
    }

    bool AtEnd() const { return pos_ >= p_.size(); }
    // Callers check AtEnd first.
    char16_t Peek() const { return p_[pos_]; }

    int32_t ParseAlternation() {
        Node alt{Node::kAlternation};
        for (;;) {
            const int32_t seq = ParseSequence();
            if (error_) return -1;
            alt.children.push_back(seq);
            if (AtEnd() || Peek() != '|') break;
            ++pos_;
        }
        // A single branch needs no alternation node.
        if (alt.children.size() == 1) return alt.children[0];
        return Add(std::move(alt));
    }

    // A sequence may end with no children, as in "a|" or "()"; such a sequence emits no code and
    // matches the empty string.
    int32_t ParseSequence() {
        Node seq{Node::kSequence};
        while (!AtEnd() && Peek() != '|' && Peek() != ')') {
            int32_t atom = ParseAtom();
            if (error_) return -1;
            atom = ParseQuantifier(atom);
            if (error_) return -1;
            seq.children.push_back(atom);
        }
        return Add(std::move(seq));
    }

    // One quantifier at most: a quantifier character right after another is
    // read as an ordinary character by the next atom, as in 2.2.
    int32_t ParseQuantifier(int32_t atom) {
        if (AtEnd()) return atom;
        int32_t min = 0;
        int32_t max = 0;
        switch (Peek()) {
        case '*': min = 0; max = kUnbounded; ++pos_; break;
        case '+': min = 1; max = kUnbounded; ++pos_; break;
        case '?': min = 0; max = 1; ++pos_; break;
        case '{':
            ++pos_;
            if (!ParseNumber(&min)) return -1;
            if (!AtEnd() && Peek() == ',') {
                ++pos_;
                max = kUnbounded;
                // ParseNumber runs only when a digit follows the comma, so "{2,}" keeps max
                // unbounded.
                if (!AtEnd() && IsDigit(Peek()) && !ParseNumber(&max)) return -1;
            } else {
                max = min;
            }
            // For example, "a{2" and "a{2,3x" end here.
            if (AtEnd() || Peek() != '}') return Fail(kCommaOrBrace);
            ++pos_;
            break;
        default:
            return atom;
        }
        Node rep{Node::kRepeat};
        rep.min = min;
        rep.max = max;
        rep.children.push_back(atom);
        return Add(std::move(rep));
    }

    // Checking against kMaxRepeat after each digit keeps n at most 655359, far from int32
    // overflow.
    bool ParseNumber(int32_t* out) {
        if (AtEnd() || !IsDigit(Peek())) {
            Fail(kNumberExpected);
            return false;
        }
        int32_t n = 0;
        while (!AtEnd() && IsDigit(Peek())) {
            n = n * 10 + (Peek() - '0');
            if (n > kMaxRepeat) {
                Fail(kNumberExpected);
                return false;
            }
            ++pos_;
        }
        *out = n;
        return true;
    }

    // Consumes one unit; ParseSequence has ruled out the end, '|' and ')'. Units with no meaning
    // here, such as '*', '{', ']' and '}', become literal units.
    int32_t ParseAtom() {
        const char16_t c = Peek();
        ++pos_;
        switch (c) {
        case '(': return ParseGroup();
        case '[': return ParseClass();
        case '.': return Add(Node(Node::kAnyUnit));
        case '^': return Add(Node(Node::kAnchorBol));
        case '$': return Add(Node(Node::kAnchorEol));
        case '\\': return ParseEscape();
        default: return Add(Node(Node::kUnit, c));
        }
    }

    // The number is taken before the inner pattern is read, so groups are counted by their opening
    // parenthesis: in "((a)b)" the outer group is 1 and the inner is 2. A leading "?:" makes the
    // group non-capturing, with number -1.
    int32_t ParseGroup() {
        int32_t number = -1;
        if (p_.substr(pos_, 2) == u"?:") {
            pos_ += 2;
        } else {
            number = ++groups_;
        }
        const int32_t inner = ParseAlternation();
        if (error_) return -1;
        if (AtEnd() || Peek() != ')') return Fail(kExpectedParen);
        ++pos_;
        Node group{Node::kGroup, number};
        group.children.push_back(inner);
        return Add(std::move(group));
    }

    // A backslash at the end of the pattern fails. Here \b and \B are word-boundary assertions, a
    // class escape becomes a one-item class node, and every other escape becomes a literal unit.
    int32_t ParseEscape() {
        if (AtEnd()) return Fail(kLetterExpected);
        const char16_t e = Peek();
        ++pos_;
        if (e == 'b') return Add(Node(Node::kBoundary));
        if (e == 'B') return Add(Node(Node::kNotBoundary));
        if (IsClassEscape(e)) {
            CharClass cls;
            cls.items.push_back({0, 0, e});
            return AddClass(std::move(cls));
        }
        return Add(Node(Node::kUnit, EscapedChar(e)));
    }

    // The kSet node's value is the class's index in the Program's classes, which MatchesUnit
    // reads.
    int32_t AddClass(CharClass cls) {
        classes_.push_back(std::move(cls));
        return Add(Node(Node::kSet, static_cast<int32_t>(classes_.size() - 1)));
    }

    // A '^' right after '[' negates. A ']' right after that, as in "[]" or "[^]", is refused as an
    // empty class rather than taken as a member.
    int32_t ParseClass() {
        CharClass cls;
        if (!AtEnd() && Peek() == '^') {
            cls.negated = true;
            ++pos_;
        }
        if (!AtEnd() && Peek() == ']') return Fail(kEmptyClass);
        while (!AtEnd() && Peek() != ']') {
            ClassItem item{};
            if (!ParseClassUnit(&item)) return -1;
            // A '-' after a plain unit starts a range unless it is the pattern's last unit; a
            // class escape before it never starts one.
            if (!item.escape && pos_ + 1 < p_.size() && Peek() == '-') {
                ++pos_;
                ClassItem high{};
                // A range needs a plain unit after the '-', so "[a-]" and "[a-\d]" fail. "[z-a]"
                // fails as an invalid range, while "[a-c]" stores low 'a' and high 'c'.
                if (Peek() == ']' || !ParseClassUnit(&high) || high.escape) return Fail(kLetterExpected);
                if (high.low < item.low) return Fail(kInvalidRange);
                item.high = high.low;
            }
            cls.items.push_back(item);
        }
        // The pattern ended inside the class.
        if (AtEnd()) return Fail(kExpectedParen);
        ++pos_;
        return AddClass(std::move(cls));
    }

    // Inside a class, \b is the literal 'b' through EscapedChar, since only class escapes are kept
    // as escapes.
    bool ParseClassUnit(ClassItem* item) {
        if (AtEnd()) {
            Fail(kExpectedParen);
            return false;
        }
        char16_t c = Peek();
        ++pos_;
        if (c == '\\') {
            if (AtEnd()) {
                Fail(kLetterExpected);
                return false;
            }
            const char16_t e = Peek();
            ++pos_;
            if (IsClassEscape(e)) {
                *item = {0, 0, e};
                return true;
            }
            c = EscapedChar(e);
        }
        *item = {c, c, 0};
        return true;
    }

    std::u16string_view p_;
    size_t pos_ = 0;
    std::vector<CharClass>& classes_;
    std::vector<Node> nodes_;
    int32_t groups_ = 0;
    const char16_t* error_ = nullptr;
};

}  // namespace

// Registers 2n and 2n+1 hold where group n began and ended, with group 0 being the whole match;
// each counted repeat then adds a counter register and a mark register after them.
struct Regex::Program {
    std::vector<Inst> code;
    std::vector<CharClass> classes;
    int32_t groups = 0;         // capture groups, without the whole match
    int32_t registers = 0;      // 2 per group (whole match included), 2 per counted repeat
    // Lets Search skip start positions whose unit differs.
    int32_t firstUnit = -1;     // every match starts with this unit, when known
    bool counted = false;       // has group repeats, whose counters are part of the state
    bool anchoredStart = false; // every match starts at position 0

    // op is kChar, kAny or kClass; for kClass the operand is a class index.
    bool MatchesUnit(int32_t op, int32_t operand, char16_t c) const {
        switch (op) {
        case kChar: return c == operand;
        case kAny: return true;
        default: return classes[operand].Contains(c);
        }
    }
};

namespace {

// Emits code depth-first into the Program, adding registers for counted repeats after those
// Compile reserved for captures.
class Emitter {
public:
    Emitter(Regex::Program& program, const std::vector<Node>& nodes)
        : prog_(program), nodes_(nodes) {}

    void Emit(int32_t n) {
        const Node& node = nodes_[n];
        switch (node.kind) {
        case Node::kUnit: Push({kChar, node.value}); break;
        case Node::kAnyUnit: Push({kAny}); break;
        case Node::kSet: Push({kClass, node.value}); break;
        case Node::kAnchorBol: Push({kBol}); break;
        case Node::kAnchorEol: Push({kEol}); break;
        case Node::kBoundary: Push({kWordBoundary}); break;
        case Node::kNotBoundary: Push({kNotWordBoundary}); break;
        case Node::kSequence:
            for (int32_t child : node.children) Emit(child);
            break;
        case Node::kGroup:
            if (node.value < 0) {
                Emit(node.children[0]);
            } else {
                Push({kSave, 2 * node.value});
                Emit(node.children[0]);
                Push({kSave, 2 * node.value + 1});
            }
            break;
        case Node::kAlternation: EmitAlternation(node); break;
        case Node::kRepeat: EmitRepeat(node); break;
        }
    }

private:
    int32_t Push(Inst inst) {
        prog_.code.push_back(inst);
        return static_cast<int32_t>(prog_.code.size() - 1);
    }
    int32_t Here() const { return static_cast<int32_t>(prog_.code.size()); }

    // For a|b|c the layout is: split L1,L2; L1: a; jump E; L2: split L3,L4; L3: b; jump E; L4: c;
    // E. Each split tries the earlier branch first, so earlier alternatives win, and the jumps are
    // patched once E is known.
    void EmitAlternation(const Node& node) {
        std::vector<int32_t> jumps;
        for (size_t i = 0; i < node.children.size(); ++i) {
            const bool last = i + 1 == node.children.size();
            const int32_t split = last ? -1 : Push({kSplit});
            if (!last) prog_.code[split].a = Here();
            Emit(node.children[i]);
            if (!last) {
                jumps.push_back(Push({kJump}));
                prog_.code[split].b = Here();
            }
        }
        for (int32_t j : jumps) prog_.code[j].a = Here();
    }

    // A repeat of one unit, class or '.' becomes a single kStar, including '?' on it. A '?' on
    // anything else becomes a split that tries the body first, and every other repeat uses a
    // counter loop.
    void EmitRepeat(const Node& node) {
        const Node& child = nodes_[node.children[0]];
        if (child.kind == Node::kUnit || child.kind == Node::kAnyUnit || child.kind == Node::kSet) {
            const int32_t op = child.kind == Node::kUnit ? kChar : child.kind == Node::kAnyUnit ? kAny : kClass;
            Push({kStar, op, child.value, node.min, node.max});
            return;
        }
        if (node.min == 0 && node.max == 1) {
            const int32_t split = Push({kSplit});
            prog_.code[split].a = Here();
            Emit(node.children[0]);
            prog_.code[split].b = Here();
            return;
        }
        // Layout: RepeatInit r; L: RepeatLoop r,min,max,exit; body; RepeatNext r; jump L; exit.
        // Register r counts finished iterations, and r+1 marks where the current iteration began.
        const int32_t counter = prog_.registers;
        prog_.registers += 2;
        prog_.counted = true;
        Push({kRepeatInit, counter});
        const int32_t loop = Push({kRepeatLoop, counter, node.min, node.max});
        Emit(node.children[0]);
        Push({kRepeatNext, counter});
        Push({kJump, loop});
        prog_.code[loop].d = Here();
    }

    Regex::Program& prog_;
    const std::vector<Node>& nodes_;
};

// The word boundary of 2.2, defined by white space and looking at the unit at
// the position and the one after it (units outside the text count as 0).
bool AtWordBoundary(std::u16string_view s, int32_t pos) {
    const int32_t len = static_cast<int32_t>(s.size());
    auto at = [&](int32_t i) -> char16_t { return i >= 0 && i < len ? s[i] : 0; };
    const bool here = IsSpace(at(pos));
    const bool next = IsSpace(at(pos + 1));
    return (pos == 0 && !here) || (pos == len && len > 0 && !IsSpace(at(pos - 1))) ||
           (!here && next) || (here && !next);
}

}  // namespace

// Code is Save 0, the pattern's code, Save 1, Match, so registers 0 and 1 bound the whole match.
// error may be null; on success it is set to null.
std::unique_ptr<Regex> Regex::Compile(std::u16string_view pattern, const char16_t** error) {
    auto program = std::make_unique<Program>();
    Parser parser(pattern, program->classes);
    const int32_t root = parser.ParseAll();
    if (root < 0) {
        if (error) *error = parser.error();
        return nullptr;
    }
    program->groups = parser.groups();
    program->registers = 2 * (program->groups + 1);
    program->code.push_back({kSave, 0});
    Emitter(*program, parser.nodes()).Emit(root);
    program->code.push_back({kSave, 1});
    program->code.push_back({kMatch});

    // code[1] is the pattern's first instruction, or Save 1 for an empty pattern. "ab" and "a+b"
    // give firstUnit 'a', but "a*b" does not, because its run may be empty. Any alternation starts
    // with a split, so "^a|b" is not anchored.
    const Inst& first = program->code[1];
    if (first.op == kChar) program->firstUnit = first.a;
    if (first.op == kStar && first.a == kChar && first.c > 0) program->firstUnit = first.b;
    program->anchoredStart = first.op == kBol;
    if (error) *error = nullptr;
    return std::unique_ptr<Regex>(new Regex(std::move(program)));
}

// Registers start at -1, so Subexp before any run reports that no group took part.
Regex::Regex(std::unique_ptr<Program> program) : program_(std::move(program)), stepBudget_(kStepBudget) {
    regs_.assign(program_->registers, -1);
}

Regex::~Regex() = default;

int32_t Regex::SubexpCount() const { return program_->groups + 1; }

// Out-of-range groups read as not taking part.
Regex::Span Regex::Subexp(int32_t n) const {
    if (n < 0 || n > program_->groups) return {-1, -1};
    return {regs_[2 * n], regs_[2 * n + 1]};
}

// Resets per-call state once for a whole Match or Search, so every start position Search tries
// shares the step budget, the visited bits and the run records. The bitmap has one row of length+1
// bits per instruction: 20 instructions over 1000 units need 20020 bits, which is 313 words.
// Counted repeats disable the bitmap because the same instruction and position can come with
// different counters.
void Regex::Prepare(size_t length) {
    exhausted_ = false;
    budget_ = stepBudget_;
    visitedWidth_ = length + 1;
    const size_t bits = program_->code.size() * visitedWidth_;
    memo_ = !program_->counted && bits <= kMaxVisitedBits;
    if (memo_) {
        // Searches that explore little clear little: only the words they set.
        const size_t words = (bits + 63) / 64;
        // A buffer that is too small is replaced with a zeroed one; otherwise only the words
        // listed in dirty_ can be non-zero, and clearing those empties it.
        if (visited_.size() < words) {
            visited_.assign(words, 0);
        } else {
            for (size_t w : dirty_) visited_[w] = 0;
        }
        dirty_.clear();
        // -1 means no run of that kStar has been recorded.
        runBegin_.assign(program_->code.size(), -1);
        runEnd_.assign(program_->code.size(), -1);
    }
}

// The state is bit pc*width+pos: with width 11, pc 3 and pos 4 it is bit 37 of word 0. Returns
// whether the state was already seen, and marks it.
bool Regex::Visit(int32_t pc, int32_t pos) {
    const size_t bit = static_cast<size_t>(pc) * visitedWidth_ + static_cast<size_t>(pos);
    const uint64_t mask = uint64_t{1} << (bit % 64);
    uint64_t& word = visited_[bit / 64];
    const bool seen = word & mask;
    // A word is listed the first time it becomes non-zero, so each word appears once.
    if (!word) dirty_.push_back(bit / 64);
    word |= mask;
    return seen;
}

// Tries only start 0, and kMatch succeeds only at the end of the text.
bool Regex::Match(std::u16string_view text) {
    Prepare(text.size());
    return Run(text, 0, true);
}

// start may equal the length, where only an empty match can be found.
bool Regex::Search(std::u16string_view text, int32_t start) {
    const int32_t len = static_cast<int32_t>(text.size());
    if (start < 0 || start > len) return false;
    Prepare(text.size());
    // A pattern beginning with ^ can only match at 0.
    if (program_->anchoredStart) return start == 0 && Run(text, 0, false);
    for (int32_t pos = start; pos <= len; ++pos) {
        if (program_->firstUnit >= 0) {
            while (pos < len && text[pos] != program_->firstUnit) ++pos;
            // No later position holds the required first unit.
            if (pos == len) return false;
        }
        if (Run(text, pos, false)) return true;
        // An exhausted budget or stack ends the whole search, not just this start.
        if (exhausted_) return false;
    }
    return false;
}

// Stack entries: kBranch resumes at pc and pos; kUndo restores register pc to the old value held
// in pos; kStarBack resumes at pc with the kStar's next shorter end in pos, down to low. Popping
// undo entries restores the registers, so after a success they hold the captures of the path that
// matched.
bool Regex::Run(std::u16string_view s, int32_t pos, bool wholeText) {
    enum { kBranch, kUndo, kStarBack };
    const Program& prog = *program_;
    const int32_t len = static_cast<int32_t>(s.size());
    std::fill(regs_.begin(), regs_.end(), -1);
    stack_.clear();
    auto setReg = [&](int32_t r, int32_t value) {
        stack_.push_back({kUndo, r, regs_[r], 0});
        regs_[r] = value;
    };
    int32_t pc = 0;
    for (;;) {
        // The step budget counts only when states are not remembered; the stack cap applies in
        // every case.
        if ((!memo_ && --budget_ < 0) || stack_.size() > kMaxBacktrack) {
            exhausted_ = true;
            return false;
        }
        const Inst& in = prog.code[pc];
        bool ok = true;
        // Branch points are where explored states can be met again.
        if (memo_ && (in.op == kSplit || in.op == kStar) && Visit(pc, pos)) {
            // A state met again was fully explored before without a match, so it fails now.
            ok = false;
        } else switch (in.op) {
        case kChar:
        case kAny:
        case kClass:
            // pc advances only on success; on failure the backtrack loop sets pc and pos.
            ok = pos < len && prog.MatchesUnit(in.op, in.a, s[pos]);
            if (ok) ++pos, ++pc;
            break;
        // Assertions advance pc even when they fail; backtracking overwrites it.
        case kBol: ok = pos == 0; ++pc; break;
        case kEol: ok = pos == len; ++pc; break;
        case kWordBoundary: ok = AtWordBoundary(s, pos); ++pc; break;
        case kNotWordBoundary: ok = !AtWordBoundary(s, pos); ++pc; break;
        case kSave: setReg(in.a, pos); ++pc; break;
        case kSplit:
            // Branch a is taken now and b is pushed, so a has priority.
            stack_.push_back({kBranch, in.b, pos, 0});
            pc = in.a;
            break;
        case kJump: pc = in.a; break;
        case kRepeatInit:
            // Set through setReg, so entering the loop on one path is undone when backtracking
            // leaves that path.
            setReg(in.a, 0);
            setReg(in.a + 1, -1);
            ++pc;
            break;
        // count is the number of finished iterations. Below min, the body must run again with no
        // alternative. Between min and max, the exit is pushed and the body runs first, so the
        // loop is greedy. For (ab){1,2} on "abab": count 0 runs the body, count 1 pushes the exit
        // and runs it again, and count 2 exits.
        case kRepeatLoop: {
            const int32_t count = regs_[in.a];
            if (in.c != kUnbounded && count >= in.c) {
                pc = in.d;
            } else if (count < in.b) {
                setReg(in.a + 1, pos);
                ++pc;
            } else if (count > 0 && regs_[in.a + 1] == pos) {
                pc = in.d;  // an empty iteration cannot make progress: stop looping
            } else {
                stack_.push_back({kBranch, in.d, pos, 0});
                setReg(in.a + 1, pos);
                ++pc;
            }
            break;
        }
        // Logged through setReg, so backtracking into the loop sees the count it had then.
        case kRepeatNext: setReg(in.a, regs_[in.a] + 1); ++pc; break;
        // Counts the matching units n from pos, then continues at the longest allowed end and
        // pushes one kStarBack for the shorter ends down to pos+min. runBegin_ and runEnd_ record
        // the last unbounded run of this instruction.
        case kStar: {
            const bool unbounded = in.d == kUnbounded;
            const bool tracked = memo_ && unbounded && runBegin_[pc] >= 0;
            // Inside an unbounded run already tried, every state this one
            // could reach has been explored.
            if (tracked && pos > runBegin_[pc] && pos <= runEnd_[pc]) {
                ok = false;
                break;
            }
            // A run that reaches a tried run continues as that one did, and
            // only the ends before the tried ones are new.
            const int32_t stopAt = tracked && runBegin_[pc] > pos ? runBegin_[pc] : len;
            // Bounded repeats are not tracked; they stop after max units or at the end of the
            // text.
            const int32_t limit = unbounded ? stopAt - pos : std::min(in.d, len - pos);
            int32_t n = 0;
            while (n < limit && prog.MatchesUnit(in.a, in.b, s[pos + n])) ++n;
            const bool merged = tracked && pos + n == runBegin_[pc];
            const int32_t low = pos + in.c;
            // Worked case: a run was tried from 5 to 9, and the kStar is now entered at 2 with
            // units 2 to 4 matching. Scanning stops at 5, so merged is true. With min 0, the run
            // from 5 already tried ends 5 to 9, which leaves 2 to 4 (high 4). With min 1, it tried
            // ends 6 to 9, so high is min(5, 9) = 5.
            const int32_t high = merged ? std::min(runBegin_[pc] + in.c - 1, runEnd_[pc]) : pos + n;
            if (memo_ && unbounded) {
                // A merged run extends the recorded one back to pos and keeps its end.
                if (!merged) runEnd_[pc] = pos + n;
                runBegin_[pc] = pos;
            }
            // Fails when fewer than min units match, or when every end has already been tried.
            ok = high >= low && (merged || n >= in.c);
            if (ok) {
                // Shorter ends are tried one at a time, each pop pushing the next, so the stack
                // grows by one entry rather than by n.
                if (high > low) stack_.push_back({kStarBack, pc + 1, high - 1, low});
                pos = high;
                ++pc;
            }
            break;
        }
        case kMatch:
            // Search accepts a match that ends anywhere; Match needs the whole text.
            if (!wholeText || pos == len) return true;
            ok = false;
            break;
        }
        if (ok) continue;
        for (;;) {
            if (stack_.empty()) return false;
            const Backtrack top = stack_.back();
            stack_.pop_back();
            if (top.kind == kUndo) {
                // For kUndo, pc holds the register and pos its old value.
                regs_[top.pc] = top.pos;
                continue;
            }
            // Re-pushed first, so the next end, one unit shorter, is tried if this one fails.
            if (top.kind == kStarBack && top.pos > top.low) stack_.push_back({kStarBack, top.pc, top.pos - 1, top.low});
            const int32_t op = prog.code[top.pc].op;
            // Resumed split and star states are checked when the main loop enters them; other
            // resumed states are checked here.
            if (memo_ && op != kSplit && op != kStar && Visit(top.pc, top.pos)) continue;
            pc = top.pc;
            pos = top.pos;
            break;
        }
    }
}

}  // namespace sqstd

/*
 * Turns UTF-16 source into tokens one at a time. Each Lex call skips whitespace and comments, then
 * dispatches on the first character to operator matching or to ReadString, ReadNumber or
 * ReadIdentifier, leaving the token code in token and any payload in svalue, ivalue or fvalue.
 * Next is the only step that advances pos_, and it keeps curline_ and curcol_ in step, so line and
 * column are copied from them after each token, or before each Error, which throws CompileError
 * and never returns. Single-character tokens use their own character code, below 256, and
 * TokenText maps codes back to text.
 */
#include "lexer.h"

#include "sqstring.h"

#include <cstdlib>
#include <cwctype>

namespace sq {

namespace {

struct Keyword {
  const char16_t* text;
  int token;
};

// Searched linearly by both ReadIdentifier and TokenText, so a new keyword needs a Token value and
// an entry here, or it lexes as TK_IDENTIFIER.
constexpr Keyword kKeywords[] = {
    {u"while", TK_WHILE}, {u"do", TK_DO}, {u"if", TK_IF}, {u"else", TK_ELSE},
    {u"break", TK_BREAK}, {u"continue", TK_CONTINUE}, {u"return", TK_RETURN},
    {u"null", TK_NULL}, {u"function", TK_FUNCTION}, {u"local", TK_LOCAL}, {u"for", TK_FOR},
    {u"foreach", TK_FOREACH}, {u"in", TK_IN}, {u"typeof", TK_TYPEOF},
    {u"delegate", TK_DELEGATE}, {u"delete", TK_DELETE}, {u"try", TK_TRY},
    {u"catch", TK_CATCH}, {u"throw", TK_THROW}, {u"clone", TK_CLONE}, {u"yield", TK_YIELD},
    {u"resume", TK_RESUME}, {u"switch", TK_SWITCH}, {u"case", TK_CASE},
    {u"default", TK_DEFAULT}, {u"this", TK_THIS}, {u"parent", TK_PARENT},
    {u"class", TK_CLASS}, {u"extends", TK_EXTENDS}, {u"constructor", TK_CONSTRUCTOR},
    {u"instanceof", TK_INSTANCEOF}, {u"vargc", TK_VARGC}, {u"vargv", TK_VARGV},
    {u"true", TK_TRUE}, {u"false", TK_FALSE}, {u"static", TK_STATIC}, {u"enum", TK_ENUM},
    {u"const", TK_CONST},
};

bool IsDigit(SQChar c) { return c >= '0' && c <= '9'; }
bool IsHex(SQChar c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
// Characters from 0x80 up count as letters when iswalpha says so, which depends on the C library's
// current locale.
bool IsAlpha(SQChar c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || (c >= 0x80 && std::iswalpha(c)); }
// Expects a character that already passed IsHex; any other character falls into the uppercase
// branch and yields a meaningless value.
int HexVal(SQChar c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

}  // namespace

Lexer::Lexer(std::u16string_view src) : src_(src) {}

void Lexer::Error(const std::u16string& msg) { throw CompileError{msg}; }

std::u16string Lexer::TokenText(int tok) {
  // Codes below 256 are single-character tokens, so ';' gives ";" and TK_EOF (0) gives a
  // one-character string holding NUL.
  if (tok < 256) return std::u16string(1, SQChar(tok));
  switch (tok) {
    case TK_IDENTIFIER: return u"IDENTIFIER";
    case TK_STRING_LITERAL: return u"STRING_LITERAL";
    case TK_INTEGER: return u"INTEGER";
    case TK_FLOAT: return u"FLOAT";
    case TK_EQ: return u"==";
    case TK_NE: return u"!=";
    case TK_LE: return u"<=";
    case TK_GE: return u">=";
    case TK_AND: return u"&&";
    case TK_OR: return u"||";
    case TK_NEWSLOT: return u"<-";
    case TK_DOUBLE_COLON: return u"::";
    case TK_PLUSEQ: return u"+=";
    case TK_MINUSEQ: return u"-=";
    case TK_MULEQ: return u"*=";
    case TK_DIVEQ: return u"/=";
    case TK_MODEQ: return u"%=";
    case TK_PLUSPLUS: return u"++";
    case TK_MINUSMINUS: return u"--";
    case TK_SHIFTL: return u"<<";
    case TK_SHIFTR: return u">>";
    case TK_USHIFTR: return u">>>";
    case TK_ATTR_OPEN: return u"</";
    case TK_ATTR_CLOSE: return u"/>";
    case TK_VARPARAMS: return u"...";
  }
  // Keyword tokens are not in the switch and are found by scanning the keyword table; codes
  // matching nothing give "?".
  for (const Keyword& k : kKeywords) {
    if (k.token == tok) return k.text;
  }
  return u"?";
}

// Extra calls at the end change nothing. A newline moves to the next line at column 1, and columns
// count UTF-16 units, not characters.
void Lexer::Next() {
  if (AtEnd()) return;
  if (src_[pos_] == '\n') {
    ++curline_;
    curcol_ = 1;
  } else {
    ++curcol_;
  }
  ++pos_;
}

int Lexer::Lex() {
  // prevline keeps where the previous token ended before line is overwritten, and newline_before
  // is reset so it covers only the gap before this token.
  prevline = line;
  newline_before = false;
  for (;;) {
    if (AtEnd()) {
      token = TK_EOF;
      line = curline_;
      column = curcol_;
      return token;
    }
    SQChar c = Cur();
    if (c == '\n') {
      newline_before = true;
      Next();
      continue;
    }
    if (c == ' ' || c == '\t' || c == '\r') {
      Next();
      continue;
    }
    // A line comment stops before its '\n', so the newline branch still runs and sets
    // newline_before.
    if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
      while (!AtEnd() && Cur() != '\n') Next();
      continue;
    }
    // An unterminated block comment reports the position at the end of input; newlines inside the
    // comment still count as a newline before the next token.
    if (c == '/' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '*') {
      Next();
      Next();
      for (;;) {
        if (AtEnd()) {
          line = curline_;
          column = curcol_;
          Error(u"missing \"*/\" in comment");
        }
        if (Cur() == '*' && pos_ + 1 < src_.size() && src_[pos_ + 1] == '/') {
          Next();
          Next();
          break;
        }
        if (Cur() == '\n') newline_before = true;
        Next();
      }
      continue;
    }
    break;
  }
  int tok;
  SQChar c = Cur();
  // two peeks at the character after the current one without consuming it; take consumes n
  // characters and returns t, so each case consumes exactly what it matched.
  auto two = [&](SQChar next) { return pos_ + 1 < src_.size() && src_[pos_ + 1] == next; };
  auto take = [&](int n, int t) {
    for (int k = 0; k < n; ++k) Next();
    return t;
  };
  switch (c) {
    case '=': tok = two('=') ? take(2, TK_EQ) : take(1, '='); break;
    case '<':
      if (two('=')) tok = take(2, TK_LE);
      else if (two('-')) tok = take(2, TK_NEWSLOT);
      else if (two('<')) tok = take(2, TK_SHIFTL);
      else if (two('/')) tok = take(2, TK_ATTR_OPEN);
      else tok = take(1, '<');
      break;
    case '>':
      if (two('=')) tok = take(2, TK_GE);
      else if (two('>')) {
        // After consuming the first '>', two looks at the third character: ">>>" gives TK_USHIFTR,
        // while ">>=" gives TK_SHIFTR and leaves '=' for the next call.
        Next();
        tok = two('>') ? take(2, TK_USHIFTR) : take(1, TK_SHIFTR);
      } else tok = take(1, '>');
      break;
    case '!': tok = two('=') ? take(2, TK_NE) : take(1, '!'); break;
    case '/':
      if (two('=')) tok = take(2, TK_DIVEQ);
      else if (two('>')) tok = take(2, TK_ATTR_CLOSE);
      else tok = take(1, '/');
      break;
    case '*': tok = two('=') ? take(2, TK_MULEQ) : take(1, '*'); break;
    case '%': tok = two('=') ? take(2, TK_MODEQ) : take(1, '%'); break;
    case '&': tok = two('&') ? take(2, TK_AND) : take(1, '&'); break;
    case '|': tok = two('|') ? take(2, TK_OR) : take(1, '|'); break;
    case ':': tok = two(':') ? take(2, TK_DOUBLE_COLON) : take(1, ':'); break;
    case '+':
      if (two('=')) tok = take(2, TK_PLUSEQ);
      else if (two('+')) tok = take(2, TK_PLUSPLUS);
      else tok = take(1, '+');
      break;
    case '-':
      if (two('=')) tok = take(2, TK_MINUSEQ);
      else if (two('-')) tok = take(2, TK_MINUSMINUS);
      else tok = take(1, '-');
      break;
    // Two dots must be followed by a third: "..." gives TK_VARPARAMS, while ".." followed by
    // anything else is an error.
    case '.':
      if (two('.')) {
        Next();
        Next();
        if (Cur() != '.') {
          line = curline_;
          column = curcol_;
          Error(u"invalid token '..'");
        }
        tok = take(1, TK_VARPARAMS);
      } else {
        tok = take(1, '.');
      }
      break;
    case '"': tok = ReadString('"', false); break;
    case '\'': tok = ReadString('\'', false); break;
    // '@' must be followed directly by '"' to start a verbatim string.
    case '@':
      Next();
      if (Cur() != '"') {
        line = curline_;
        column = curcol_;
        Error(u"string expected");
      }
      tok = ReadString('"', true);
      break;
    // Punctuation with no multi-character forms returns its own code; the default branch does the
    // same for any other printable character and leaves rejecting it to the parser.
    case '{': case '}': case '(': case ')': case '[': case ']': case ';': case ',':
    case '?': case '^': case '~':
      tok = take(1, c);
      break;
    default:
      if (IsDigit(c)) {
        tok = ReadNumber();
      } else if (IsAlpha(c)) {
        tok = ReadIdentifier();
      } else if (c < 32 || c == 127) {
        Next();
        line = curline_;
        column = curcol_;
        Error(u"unexpected character(control)");
      } else {
        tok = take(1, c);
      }
  }
  // Set after the token is consumed, so line and column mark the token's end, not its start.
  token = tok;
  line = curline_;
  column = curcol_;
  return tok;
}

// Takes the longest run of letters and digits, then needs an exact keyword match, so "whilex" is
// an identifier.
int Lexer::ReadIdentifier() {
  size_t start = pos_;
  while (!AtEnd() && (IsAlpha(Cur()) || IsDigit(Cur()))) Next();
  svalue.assign(src_.substr(start, pos_ - start));
  for (const Keyword& k : kKeywords) {
    if (svalue == k.text) return k.token;
  }
  return TK_IDENTIFIER;
}

// Entered on the opening delimiter. Verbatim strings take no escapes, may span lines, and a
// doubled delimiter stands for one, so @"a""b" yields a"b.
int Lexer::ReadString(SQChar delim, bool verbatim) {
  Next();
  svalue.clear();
  for (;;) {
    if (AtEnd()) {
      line = curline_;
      column = curcol_;
      Error(u"unfinished string");
    }
    SQChar c = Cur();
    if (c == delim) {
      Next();
      if (verbatim && Cur() == delim) {
        svalue.push_back(delim);
        Next();
        continue;
      }
      break;
    }
    if (c == '\n' && !verbatim) {
      line = curline_;
      column = curcol_;
      Error(u"newline in a constant");
    }
    if (c == '\\' && !verbatim) {
      Next();
      SQChar e = Cur();
      switch (e) {
        // Reads one to four hex digits, so "\x41g" gives the unit 0x41 followed by 'g'; the
        // continue skips the shared Next because the digit loop already moved past them.
        case 'x': {
          Next();
          if (!IsHex(Cur())) {
            line = curline_;
            column = curcol_;
            Error(u"hexadecimal number expected");
          }
          uint32_t v = 0;
          for (int n = 0; n < 4 && IsHex(Cur()); ++n) {
            v = v * 16 + uint32_t(HexVal(Cur()));
            Next();
          }
          svalue.push_back(SQChar(v));
          continue;
        }
        case 't': svalue.push_back('\t'); break;
        case 'a': svalue.push_back('\a'); break;
        case 'b': svalue.push_back('\b'); break;
        case 'n': svalue.push_back('\n'); break;
        case 'r': svalue.push_back('\r'); break;
        case 'v': svalue.push_back('\v'); break;
        case 'f': svalue.push_back('\f'); break;
        case '0': svalue.push_back(0); break;
        case '\\': svalue.push_back('\\'); break;
        case '"': svalue.push_back('"'); break;
        case '\'': svalue.push_back('\''); break;
        // An unknown escape character is consumed before the error, so the column points past it.
        default:
          Next();
          line = curline_;
          column = curcol_;
          Error(u"unrecognised escaper char");
      }
      Next();
      continue;
    }
    svalue.push_back(c);
    Next();
  }
  // A single-quoted literal must hold exactly one unit and becomes an integer, so 'a' gives
  // TK_INTEGER with ivalue 97.
  if (delim == '\'') {
    line = curline_;
    column = curcol_;
    if (svalue.empty()) Error(u"empty constant");
    if (svalue.size() > 1) Error(u"constant too long");
    ivalue = int32_t(svalue[0]);
    return TK_INTEGER;
  }
  return TK_STRING_LITERAL;
}

// Three forms: 0x hex, leading-zero octal, and decimal or float. Errors point just past the
// characters read so far.
int Lexer::ReadNumber() {
  auto fail = [&](const char16_t* msg) {
    line = curline_;
    column = curcol_;
    Error(msg);
  };
  SQChar first = Cur();
  SQChar second = pos_ + 1 < src_.size() ? src_[pos_ + 1] : 0;
  // All hex digits are read before the count check, so nine digits fail; "0x" with no digits gives
  // 0, and 0xFFFFFFFF is cast to int32_t as -1.
  if (first == '0' && (second == 'x' || second == 'X')) {
    Next();
    Next();
    uint32_t v = 0;
    int digits = 0;
    while (IsHex(Cur())) {
      v = v * 16 + uint32_t(HexVal(Cur()));
      ++digits;
      Next();
    }
    if (digits > 8) fail(u"too many digits for an Hex number");
    ivalue = int32_t(v);
    return TK_INTEGER;
  }
  // Octal needs '0' then a digit 0 to 7. In "018" the 8 is still consumed before the error, while
  // "09" skips this branch and lexes as decimal 9.
  if (first == '0' && second >= '0' && second <= '7') {
    uint32_t v = 0;
    bool bad = false;
    while (IsDigit(Cur())) {
      if (Cur() > '7') bad = true;
      v = v * 8 + uint32_t(Cur() - '0');
      Next();
    }
    if (bad) fail(u"invalid octal number");
    ivalue = int32_t(v);
    return TK_INTEGER;
  }
  // Digits, dots and exponents are gathered as narrow text. An exponent needs an earlier dot, so
  // "1.0e5" is a float but "1e5" fails, and a sign after 'e' must be followed by a digit.
  std::string text;
  bool isfloat = false;
  while (IsDigit(Cur()) || Cur() == '.' || Cur() == 'e' || Cur() == 'E') {
    SQChar c = Cur();
    if (c == '.') isfloat = true;
    if (c == 'e' || c == 'E') {
      if (!isfloat) fail(u"invalid numeric format");
      text.push_back('e');
      Next();
      if (Cur() == '+' || Cur() == '-') {
        text.push_back(char(Cur()));
        Next();
      }
      if (!IsDigit(Cur())) fail(u"exponent expected");
      continue;
    }
    text.push_back(char(c));
    Next();
  }
  if (isfloat) {
    // Parsed as double by strtod, then narrowed to float.
    fvalue = float(std::strtod(text.c_str(), nullptr));
    return TK_FLOAT;
  }
  // Accumulated in uint32_t and then cast, so 4294967295 gives -1.
  uint32_t v = 0;
  for (char ch : text) v = v * 10 + uint32_t(ch - '0');
  ivalue = int32_t(v);
  return TK_INTEGER;
}

}  // namespace sq

#pragma once
// Tokenizer of Squirrel source text (UTF-16).

#include <squirrel/squirrel.h>

#include <string>
#include <string_view>

namespace sq {

enum Token : int {
  TK_EOF = 0,
  TK_IDENTIFIER = 256, TK_STRING_LITERAL, TK_INTEGER, TK_FLOAT,
  TK_EQ, TK_NE, TK_LE, TK_GE, TK_AND, TK_OR, TK_NEWSLOT, TK_DOUBLE_COLON,
  TK_PLUSEQ, TK_MINUSEQ, TK_MULEQ, TK_DIVEQ, TK_MODEQ, TK_PLUSPLUS, TK_MINUSMINUS,
  TK_SHIFTL, TK_SHIFTR, TK_USHIFTR, TK_ATTR_OPEN, TK_ATTR_CLOSE, TK_VARPARAMS,
  // keywords
  TK_WHILE, TK_DO, TK_IF, TK_ELSE, TK_BREAK, TK_CONTINUE, TK_RETURN, TK_NULL, TK_FUNCTION,
  TK_LOCAL, TK_FOR, TK_FOREACH, TK_IN, TK_TYPEOF, TK_DELEGATE, TK_DELETE, TK_TRY, TK_CATCH,
  TK_THROW, TK_CLONE, TK_YIELD, TK_RESUME, TK_SWITCH, TK_CASE, TK_DEFAULT, TK_THIS,
  TK_PARENT, TK_CLASS, TK_EXTENDS, TK_CONSTRUCTOR, TK_INSTANCEOF, TK_VARGC, TK_VARGV,
  TK_TRUE, TK_FALSE, TK_STATIC, TK_ENUM, TK_CONST,
};

// Thrown (as a C++ exception inside the compiler only) on a lexical or syntax error.
struct CompileError {
  std::u16string message;
};

class Lexer {
 public:
  explicit Lexer(std::u16string_view src);
  int Lex();
  int token = 0;
  std::u16string svalue;
  int32_t ivalue = 0;
  float fvalue = 0;
  int32_t line = 1;
  int32_t column = 0;     // column just past the current token
  int32_t prevline = 1;   // line of the previous token's end
  bool newline_before = false;
  [[noreturn]] void Error(const std::u16string& msg);
  static std::u16string TokenText(int tok);

 private:
  SQChar Cur() const { return pos_ < src_.size() ? src_[pos_] : 0; }
  bool AtEnd() const { return pos_ >= src_.size(); }
  void Next();
  int ReadString(SQChar delim, bool verbatim);
  int ReadNumber();
  int ReadIdentifier();
  std::u16string_view src_;
  size_t pos_ = 0;
  int32_t curline_ = 1;
  int32_t curcol_ = 1;
};

}  // namespace sq

/*
 * Runs Squirrel scripts through ScriptVm to check the standard library as scripts see it. The
 * areas covered are error reports printed by the handlers, format and regexp errors, blob bounds,
 * bit casts, file access and encodings, compiled closures, the shared random generator and system
 * functions. Before each test the fixture creates a temporary directory and makes it current, so
 * relative file names in scripts land there. Afterwards it restores the old directory and deletes
 * the new one. Output clears the collected text first, so it returns only that script's prints.
 */
#include <gtest/gtest.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "script_fixture.h"

namespace sqstd::testing {
namespace {

namespace fs = std::filesystem;

// Each test runs in a fresh directory of its own, so scripts can make files.
class StdlibScript : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp fills in the X characters in place, so the pattern must be a writable array;
        // afterwards it holds the created directory's name.
        char pattern[] = "/tmp/sqstd_test_XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        previous_ = fs::current_path();
        fs::current_path(dir_);
    }
    void TearDown() override {
        fs::current_path(previous_);
        fs::remove_all(dir_);
    }

    // Runs the script and returns what it printed.
    std::string Output(std::u16string_view source) {
        vm_.ClearOutput();
        vm_.Run(source);
        return vm_.output();
    }

    void WriteBytes(const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary) << bytes;
    }

    ScriptVm vm_;
    fs::path dir_;
    fs::path previous_;
};

TEST_F(StdlibScript, UncaughtErrorPrintsTheReportThroughThePrintFunction) {
    EXPECT_FALSE(vm_.Run(u"function f(x) {\n  local s = \"str\";\n  local b = true;\n  local n = null;\n  throw \"boom\";\n}\nf(1.5);\n"));
    // Frames are listed innermost first, each with the line being executed. Locals follow frame by
    // frame from the innermost, in reverse declaration order within a frame, so f's 'this' comes
    // before main's.
    EXPECT_EQ(vm_.output(),
              "\nAN ERROR HAS OCCURED [boom]\n"
              "\nCALLSTACK\n"
              "*FUNCTION [f()] test.nut line [5]\n"
              "*FUNCTION [main()] test.nut line [7]\n"
              "\nLOCALS\n"
              "[n] NULL\n[b] true\n[s] \"str\"\n[x] 1.5\n[this] TABLE\n[this] TABLE\n");
}

TEST_F(StdlibScript, DeepCallStacksListBothEndsAndCountTheCallsBetween) {
    // f at depth 1..150 under main: 151 frames, of which 100 innermost and 20 outermost are listed.
    EXPECT_FALSE(vm_.Run(u"function f(n) {\n  if (n == 150) throw \"deep\";\n  return f(n + 1) + 1;\n}\nf(1);\n"));
    const std::string out = vm_.output();
    const std::string callstack = out.substr(out.find("\nCALLSTACK\n"), out.find("\nLOCALS\n") - out.find("\nCALLSTACK\n"));
    const std::string throwing = "*FUNCTION [f()] test.nut line [2]\n";
    const std::string recursing = "*FUNCTION [f()] test.nut line [3]\n";
    EXPECT_EQ(callstack.rfind("\nCALLSTACK\n" + throwing + recursing, 0), 0u) << callstack.substr(0, 200);
    // 151 - 100 - 20 = 31 frames are folded into the single line between the two listed runs.
    EXPECT_NE(callstack.find(recursing + "*... 31 more calls ...\n" + recursing), std::string::npos);
    // The last recursing frame is followed only by main's line, which is 37 characters long
    // including its newline.
    EXPECT_EQ(callstack.size() - callstack.rfind(recursing + "*FUNCTION [main()] test.nut line [5]\n"),
              recursing.size() + 37);
    // The newlines are the two around the heading, one per 120 listed frames, and one for the
    // folded line.
    EXPECT_EQ(std::count(callstack.begin(), callstack.end(), '\n'), 2 + 120 + 1);

    vm_.ClearOutput();
    EXPECT_FALSE(vm_.Run(u"function g(n) { return g(n + 1) + 1; }\ng(0);\n"));
    EXPECT_NE(vm_.output().find("\nAN ERROR HAS OCCURED [stack overflow]\n"), std::string::npos);
    // Unbounded recursion ends in a stack overflow error, and the folding keeps that report under
    // 20000 bytes.
    EXPECT_LT(vm_.output().size(), 20000u);
}

TEST_F(StdlibScript, NonStringErrorsAreReportedAsUnknown) {
    EXPECT_FALSE(vm_.Run(u"throw 42;"));
    EXPECT_EQ(vm_.output().rfind("\nAN ERROR HAS OCCURED [unknown]\n\nCALLSTACK\n", 0), 0u);
}

TEST_F(StdlibScript, CompileErrorsArePrintedWithSourceLineAndColumn) {
    EXPECT_FALSE(vm_.Run(u"local x = 1;\nif (x > 1 {\n}\n"));
    EXPECT_EQ(vm_.output(), "test.nut line = (2) column = (12) : error expected ')'\n");
}

TEST_F(StdlibScript, BadFormatArgumentsAreScriptErrors) {
    // The last case passes an integer as the format itself, and parameter checking refuses it
    // before any formatting.
    EXPECT_EQ(Output(uR"(
foreach (c in [function() { return format("%d"); }, function() { return format("%s", 1); },
               function() { return format("%d", "x"); }, function() { return format("%f", null); },
               function() { return format("%100d", 1); }, function() { return format("%.100f", 1.0); },
               function() { return format("%y", 1); }, function() { return format(1); }]) {
  try { c(); } catch (e) { print(e + "\n"); }
}
)"),
              "not enough paramters for the given format string\n"
              "string expected for the specified format\n"
              "integer expected for the specified format\n"
              "float expected for the specified format\n"
              "width format too long\n"
              "precision format too long\n"
              "invalid format\n"
              "parameter 1 has an invalid type 'integer' ; expected: 'string'\n");
}

TEST_F(StdlibScript, InvalidRegularExpressionsAreScriptErrors) {
    EXPECT_EQ(Output(uR"(
foreach (p in ["(ab", "[z-a]", "[]", "x{", "a\\"]) {
  try { regexp(p); print("compiled\n"); } catch (e) { print(e + "\n"); }
}
)"),
              "expected paren\ninvalid range\nempty class\nnumber expected\nletter expected\n");
}

TEST_F(StdlibScript, BlobsRefuseReadsAndIndexesPastTheirEnd) {
    // readn of a 4-byte integer from a 2-byte blob fails, while a huge readblob returns just the 2
    // remaining bytes. Storing 0x1ff keeps only the low byte 255, and the change to the clone
    // leaves b untouched.
    EXPECT_EQ(Output(uR"(
local b = blob(2);
try { b.readn('i'); } catch (e) { print(e + "\n"); }
b.seek(0);
print(b.readblob(1000000000).len() + "\n");
try { b.readblob(1); } catch (e) { print(e + "\n"); }
try { print(b[2]); } catch (e) { print("index\n"); }
try { blob(-1); } catch (e) { print(e + "\n"); }
local c = clone b;
c[0] = 0x1ff;
print(c[0] + " " + b[0] + " " + c.len() + "\n");
)"),
              "io error\n2\nno data left to read\nindex\ncannot create blob with negative size\n255 0 2\n");
}

TEST_F(StdlibScript, BitCastsAndByteSwaps) {
    // Writing 0x11223344 and 0x5566 stores the bytes 44 33 22 11 66 55. swap2 reverses each 2-byte
    // pair, giving 33 44 11 22 55 66. swap4 then reverses the one whole 4-byte unit and leaves the
    // last two bytes alone. Likewise, 1.0 is 3f800000 as bits, and byte-swapped it reads 0x803f =
    // 32831.
    EXPECT_EQ(Output(uR"(
print(format("%x %x %x ", castf2i(1.0), swap4(0x11223344), swap2(0xABCD)));
print(casti2f(0x40490fdb) + " " + swapfloat(swapfloat(2.5)) + " " + castf2i(swapfloat(1.0)) + "\n");
local b = blob();
b.writen(0x11223344, 'i');
b.writen(0x5566, 'w');
b.swap2();
print(format("%02x%02x%02x%02x%02x%02x ", b[0], b[1], b[2], b[3], b[4], b[5]));
b.swap4();
print(format("%02x%02x%02x%02x%02x%02x\n", b[0], b[1], b[2], b[3], b[4], b[5]));
)"),
              "3f800000 44332211 cdab 3.14159 2.5 32831\n334411225566 221144335566\n");
}

TEST_F(StdlibScript, MissingAndClosedFilesAreScriptErrors) {
    // A second close is accepted, and only the write after close fails. file has its own open
    // message, while dofile and loadfile share another.
    EXPECT_EQ(Output(uR"(
try { file("missing.tmp", "rb"); } catch (e) { print(e + "\n"); }
try { dofile("missing.tmp"); } catch (e) { print(e + "\n"); }
try { loadfile("missing.tmp"); } catch (e) { print(e + "\n"); }
local f = file("closed.tmp", "wb");
f.close();
f.close();
try { f.writen(1, 'b'); } catch (e) { print(e + "\n"); }
try { rename("missing.tmp", "other.tmp"); } catch (e) { print(e + "\n"); }
)"),
              "cannot open file\ncannot open the file\ncannot open the file\nthe stream is invalid\nrename() failed\n");
}

TEST_F(StdlibScript, FileNamesReachTheFileSystemAsUtf8) {
    // The script's UTF-16 file name reaches the file system as UTF-8, so the host can open the
    // same file by its UTF-8 bytes.
    EXPECT_TRUE(vm_.Run(u"local f = file(\"\u30d5\u30a1\u30a4\u30eb.tmp\", \"wb\"); f.writen(65, 'b'); f.close();"));
    std::ifstream in("\xe3\x83\x95\xe3\x82\xa1\xe3\x82\xa4\xe3\x83\xab.tmp", std::ios::binary);
    EXPECT_EQ(in.get(), 'A');
}

TEST_F(StdlibScript, BackslashesInFileNamesSeparateDirectories) {
    fs::create_directory("sub");
    // In this raw string each '\\' is a script escape for one backslash, which the library treats
    // as a directory separator.
    EXPECT_TRUE(vm_.Run(uR"(
local f = file("sub\\a.tmp", "wb"); f.writen(66, 'b'); f.close();
rename("sub\\a.tmp", "sub\\b.tmp");
)"));
    std::ifstream in("sub/b.tmp", std::ios::binary);
    EXPECT_EQ(in.get(), 'B');
    EXPECT_EQ(Output(u"remove(\"sub\\\\b.tmp\"); print(\"removed\");"), "removed");
    EXPECT_FALSE(fs::exists("sub/b.tmp"));
}

TEST_F(StdlibScript, ScriptFilesAreDecodedByTheirByteOrderMark) {
    // Two files start with the UTF-16 byte order marks in either order and one with the UTF-8
    // mark, and all three yield the same first unit. The unmarked file is read one byte per unit,
    // so byte e9 becomes unit e9.
    WriteBytes("le.nut", std::string("\xff\xfe" "r\0e\0t\0u\0r\0n\0 \0\"\0\x42\x30\"\0", 22));
    WriteBytes("be.nut", std::string("\xfe\xff\0r\0e\0t\0u\0r\0n\0 \0\"\x30\x42\0\"", 22));
    WriteBytes("utf8.nut", "\xef\xbb\xbfreturn \"\xe3\x81\x82\";");
    WriteBytes("latin1.nut", "return \"\xe9\";");
    EXPECT_EQ(Output(uR"(
foreach (n in ["le.nut", "be.nut", "utf8.nut", "latin1.nut"]) print(format("%x ", dofile(n)[0]));
)"),
              "3042 3042 3042 e9 ");
}

TEST_F(StdlibScript, CompiledClosuresRoundTripThroughFiles) {
    EXPECT_EQ(Output(uR"(
writeclosuretofile("code.tmp", compilestring("return \"ok \" + (6 * 7);"));
print(loadfile("code.tmp")() + "\n");
)"),
              "ok 42\n");
}

TEST_F(StdlibScript, CorruptCompiledFilesAreRefused) {
    WriteBytes("bad.tmp", std::string("\xfa\xfa\x01\x02garbage", 11));
    EXPECT_EQ(Output(u"try { loadfile(\"bad.tmp\"); print(\"loaded\\n\"); } catch (e) { print(\"refused\\n\"); }"),
              "refused\n");
}

TEST_F(StdlibScript, DamagedCompiledFilesAreRefusedWithAnError) {
    ASSERT_TRUE(vm_.Run(u"writeclosuretofile(\"code.tmp\", compilestring(\"return 6 * 7;\"));"));
    std::string bytes;
    {
        std::ifstream in("code.tmp", std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    ASSERT_GT(bytes.size(), 20u);
    // The size check keeps the flipped byte inside the real data. A single bit changed mid-file
    // must be reported as corruption rather than loaded.
    bytes[bytes.size() / 2] ^= 0x10;
    WriteBytes("code.tmp", bytes);
    EXPECT_EQ(Output(u"try { loadfile(\"code.tmp\"); print(\"loaded\\n\"); } catch (e) { print(e + \"\\n\"); }"),
              "the compiled closure is corrupt\n");
}

TEST_F(StdlibScript, ScriptRandAndTheHostShareOneGenerator) {
    EXPECT_TRUE(vm_.Run(u"srand(1);"));
    // The script's srand seeds the same generator the host reads, so seed 1 gives 41 on the host;
    // the host's seed likewise drives the script's rand.
    EXPECT_EQ(sqstd_rand(), 41);
    sqstd_srand(1);
    EXPECT_EQ(Output(u"print(rand() + \" \" + rand());"), "41 18467");
}

TEST_F(StdlibScript, StreamMethodsRefuseOtherInstances) {
    EXPECT_EQ(Output(uR"(
class K {}
try { blob.len.call(K()); print("no error\n"); } catch (e) { print("error\n"); }
try { blob.resize.call(stdout, 1); print("no error\n"); } catch (e) { print("error\n"); }
print(stream.len.call(blob(3)) + "\n");
)"),
              "error\nerror\n3\n");
}

TEST_F(StdlibScript, SystemFunctionsAnswer) {
    setenv("SQSTD_TEST_VALUE", "\xc3\xa9t\xc3\xa9", 1);
    // One year of seconds after the epoch in UTC is 1 January 1971. month and yday count from 0,
    // and wday 5 means Friday when Sunday is 0. system returns the wait status, so dividing by 256
    // recovers exit code 3.
    EXPECT_EQ(Output(uR"(
print(format("%x", getenv("SQSTD_TEST_VALUE")[0]) + " " + (getenv("SQSTD_TEST_MISSING") == null) + "\n");
local d = date(86400 * 365, 'u');
print(d.year + " " + d.month + " " + d.day + " " + d.wday + " " + d.yday + "\n");
print(typeof clock() + " " + typeof time() + " " + system("exit 3") / 256 + "\n");
)"),
              "e9 true\n1971 0 1 5 0\nfloat integer 3\n");
}

}  // namespace
}  // namespace sqstd::testing

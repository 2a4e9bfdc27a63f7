/*
 * Runs the game's main Squirrel script as a resumable thread, one step per call. InitializeScript
 * opens the machine, installs the libraries, handlers, include functions and constant table, then
 * records the host. StepMainScript makes the main thread, starts the script on first use, and
 * resumes it each call while it suspends with 0. Errors from reading, compiling or running become
 * SquirrelError, which is shown and turned into a failed step; ShutdownScript releases the held
 * references and closes the machine.
 */
#include "host/script/script_runtime.h"

#include <cstdarg>
#include <set>
#include <string>

#include "host/host.h"
#include "host/message_box.h"
#include "host/script/constants.h"
#include "host/script/script_log.h"
#include "host/script/script_reader.h"
#include "host/script/squirrel_error.h"
#include "squirrel/sqstdaux.h"
#include "squirrel/sqstdblob.h"
#include "squirrel/sqstdio.h"
#include "squirrel/sqstdmath.h"
#include "squirrel/sqstdstring.h"
#include "squirrel/sqstdsystem.h"

namespace brelt {

namespace {

constexpr SQInteger kStackSize = 1024;
// The fixed buffers the messages are formatted into, in UTF-16 units
// including the terminator; longer texts are cut.
constexpr size_t kMessageUnits = 256;
constexpr size_t kPrintUnits = 512;

constexpr std::u16string_view kCompileErrorMessage =
    u"コンパイルエラーが発生しました。詳細は[script_log.txt]を参照してください。";
constexpr std::u16string_view kRuntimeErrorMessage =
    u"実行時エラーが発生しました。詳細は[script_log.txt]を参照してください。";

struct ScriptRuntime {
    HSQUIRRELVM root = nullptr;
    HSQOBJECT rootTable{};
    HSQUIRRELVM mainThread = nullptr;
    // A held reference that keeps the main thread alive, while the raw mainThread pointer is what
    // runs it.
    HSQOBJECT mainThreadObject{};
    // Set once the main script is compiled and called; cleared after an error, so the next step
    // starts the script again.
    bool started = false;
    Host* application = nullptr;
    // While an error is being reported, printed text also goes to stderr.
    bool reporting = false;
    // A compile error counts twice: once in CompileErrorFunction and once when its SquirrelError
    // is caught in StepMainScript.
    uint32_t errorCount = 0;
};

ScriptRuntime g_runtime;
// Every name given to include or include_once; kept until the process ends.
std::set<std::u16string> g_includedNames;

std::u16string Cut(std::u16string text, size_t units) {
    // Keeps units - 1 characters, which leaves room for the terminator; with 256, a 300-unit
    // message keeps 255.
    if (text.size() >= units) text.resize(units - 1);
    return text;
}

[[noreturn]] void Fail(std::u16string_view message) {
    throw SquirrelError{Cut(std::u16string(message), kMessageUnits)};
}

[[noreturn]] void FailToRead(const char16_t* name) {
    Fail(u"[" + std::u16string(name ? name : u"(null)") + u"]の読み込みに失敗しました。");
}

void PrintFunction(HSQUIRRELVM, const SQChar* format, ...) {
    va_list args;
    va_start(args, format);
    // The engine always prints one string through "%s".
    const SQChar* text = va_arg(args, const SQChar*);
    va_end(args);
    const std::u16string line = Cut(text ? text : u"(null)", kPrintUnits);
    AppendLog(line);
    if (g_runtime.reporting) WriteError(line);
}

std::u16string Number(SQInteger value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

void CompileErrorFunction(HSQUIRRELVM, const SQChar* desc, const SQChar* source, SQInteger line, SQInteger column) {
    ++g_runtime.errorCount;
    const std::u16string entry = u"コンパイルエラー：" + std::u16string(source ? source : u"(null)") + u"(行:" +
                                 Number(line) + u" 列:" + Number(column) + u")：" +
                                 std::u16string(desc ? desc : u"(null)") + u"\n";
    AppendLog(kLogSeparator);
    AppendLog(entry);
    WriteError(entry);
}

SQInteger RuntimeErrorHandler(HSQUIRRELVM v) {
    ++g_runtime.errorCount;
    const SQChar* error = nullptr;
    // Only a string error value is shown; any other thrown value is logged as (null).
    if (sq_gettop(v) >= 2 && sq_gettype(v, 2) == OT_STRING) sq_getstring(v, 2, &error);
    const std::u16string entry = u"実行エラー：" + std::u16string(error ? error : u"(null)") + u"\n";
    AppendLog(kLogSeparator);
    AppendLog(entry);
    WriteError(entry);
    g_runtime.reporting = true;
    // The printed call stack goes through PrintFunction, which, with reporting set, copies it to
    // standard error as well as the log.
    sqstd_printcallstack(v);
    g_runtime.reporting = false;
    return 0;
}

// Scripts are read only while there is an application.
vell::IMixedFileManager* ScriptFiles() {
    return g_runtime.application ? g_runtime.application->config.fileManager.Get() : nullptr;
}

void RunScriptFile(HSQUIRRELVM v, const char16_t* name) {
    vell::Ref<vell::IBuffer> text = ReadScriptText(ScriptFiles(), name);
    if (!text) FailToRead(name);
    const auto* chars = static_cast<const SQChar*>(text->GetPointer(0));
    // The buffer size is in bytes; halving it gives UTF-16 units, so 200 bytes compile as 100
    // characters.
    if (SQ_FAILED(sq_compilebuffer(v, chars, text->GetSize() / 2, name, SQTrue))) Fail(kCompileErrorMessage);
    const SQInteger top = sq_gettop(v);
    sq_pushroottable(v);
    // The root table is passed as this and no return value is kept; sq_settop to top - 1 then
    // removes the compiled closure too.
    const SQRESULT result = sq_call(v, 1, SQFalse, SQTrue);
    sq_settop(v, top - 1);
    if (SQ_FAILED(result)) Fail(kRuntimeErrorMessage);
}

// include(name) / include_once(name): the stack holds `this` and the name.
template <bool kOnce>
SQInteger Include(HSQUIRRELVM v) {
    const std::u16string function = kOnce ? u"include_once()" : u"include()";
    if (sq_gettop(v) != 2) Fail(function + u":引数の個数が正しくありません。");
    const SQChar* name = nullptr;
    if (sq_gettype(v, 2) != OT_STRING || SQ_FAILED(sq_getstring(v, 2, &name)))
        Fail(function + u":第一引数が文字列ではありません。ファイル名を指定してください。");
    // Recorded before reading: a file that fails to load still counts.
    const bool inserted = g_includedNames.insert(name).second;
    // include also records the name, so include_once skips any name seen by either function, while
    // include always runs the file again.
    if (kOnce && !inserted) return 0;
    // The name string stays referenced by the stack while the file runs.
    RunScriptFile(v, name);
    return 0;
}

void NewRootFunction(HSQUIRRELVM v, const SQChar* name, SQFUNCTION function) {
    sq_pushroottable(v);
    sq_pushstring(v, name, -1);
    sq_newclosure(v, function, 0);
    sq_setnativeclosurename(v, -1, name);
    sq_createslot(v, -3);
    sq_pop(v, 1);
}

void StartMainScript(const char16_t* name) {
    vell::Ref<vell::IBuffer> text = ReadScriptText(ScriptFiles(), name);
    if (!text) FailToRead(name);
    HSQUIRRELVM thread = g_runtime.mainThread;
    const auto* chars = static_cast<const SQChar*>(text->GetPointer(0));
    if (SQ_FAILED(sq_compilebuffer(thread, chars, text->GetSize() / 2, name, SQTrue))) Fail(kCompileErrorMessage);
    sq_pushroottable(thread);
    // The return value is kept on the thread's stack, where Step reads the value given to suspend.
    if (SQ_FAILED(sq_call(thread, 1, SQTrue, SQTrue))) Fail(kRuntimeErrorMessage);
    g_runtime.started = true;
}

StepResult Step(const char16_t* name) {
    if (!g_runtime.application) return STEP_FAILED;
    if (!g_runtime.mainThread) {
        g_runtime.mainThread = sq_newthread(g_runtime.root, kStackSize);
        sq_getstackobj(g_runtime.root, -1, &g_runtime.mainThreadObject);
        sq_addref(g_runtime.root, &g_runtime.mainThreadObject);
        sq_pop(g_runtime.root, 1);
    }
    if (!g_runtime.started) StartMainScript(name);
    HSQUIRRELVM thread = g_runtime.mainThread;
    if (sq_getvmstate(thread) != SQ_VMSTATE_SUSPENDED) return STEP_ENDED;
    // The value given to suspend: a float is truncated, a non-number is 0.
    SQInteger request = 0;
    sq_getinteger(thread, -1, &request);
    sq_poptop(thread);
    // With suspend(0.9) the value truncates to 0 and the script continues; with suspend(1) the run
    // ends.
    if (request != 0) return STEP_ENDED;
    // 0 becomes the result of suspend() inside the script when the thread wakes.
    sq_pushinteger(thread, 0);
    sq_wakeupvm(thread, SQTrue, SQTrue, SQTrue);
    return STEP_CONTINUE;
}

}  // namespace

void InitializeScript(Host* application) {
    HSQUIRRELVM v = sq_open(kStackSize);
    g_runtime.root = v;
    sq_enabledebuginfo(v, SQTrue);
    sq_setprintfunc(v, PrintFunction);
    sq_pushroottable(v);
    sqstd_register_iolib(v);
    sqstd_register_bloblib(v);
    sqstd_register_mathlib(v);
    sqstd_register_stringlib(v);
    sqstd_seterrorhandlers(v);
    sq_pop(v, 1);
    sq_pushroottable(v);
    sqstd_register_systemlib(v);
    sq_pop(v, 1);
    sq_setprintfunc(v, PrintFunction);
    sq_setcompilererrorhandler(v, CompileErrorFunction);

    const SQInteger top = sq_gettop(v);
    // The handler is stored in the root table and then fetched back, so that sq_seterrorhandler
    // can take it from the stack top.
    NewRootFunction(v, u"RuntimeErrorHandler__", RuntimeErrorHandler);
    sq_pushroottable(v);
    sq_pushstring(v, u"RuntimeErrorHandler__", -1);
    sq_get(v, -2);
    sq_seterrorhandler(v);
    sq_settop(v, top);

    NewRootFunction(v, u"include", Include<false>);
    NewRootFunction(v, u"include_once", Include<true>);
    InstallConstantTable(v);

    sq_pushroottable(v);
    sq_getstackobj(v, -1, &g_runtime.rootTable);
    sq_addref(v, &g_runtime.rootTable);
    sq_pop(v, 1);
    g_runtime.application = application;
}

StepResult StepMainScript(const char16_t* name) {
    try {
        return Step(name);
    } catch (const SquirrelError& error) {
        // The next step compiles the main script and calls it again on the existing thread.
        g_runtime.started = false;
        ++g_runtime.errorCount;
        Host* host = g_runtime.application;
        // Script errors always reach standard error; a box that cannot be
        // shown writes its text there itself.
        if (MessageBoxesAvailable()) WriteError(error.message + u"\n");
        ShowMessageBox(host ? host->window.GetHandle() : nullptr, error.message, u"Error");
        return STEP_FAILED;
    }
}

// After this, Step fails at once, and include cannot read files because ScriptFiles returns null.
void ClearScriptApplication() { g_runtime.application = nullptr; }

void ShutdownScript() {
    HSQUIRRELVM v = g_runtime.root;
    if (!v) return;
    sq_pushnull(v);
    sq_setroottable(v);
    sq_release(v, &g_runtime.rootTable);
    if (g_runtime.mainThread) sq_release(v, &g_runtime.mainThreadObject);
    ReleaseConstantTable(v);
    sq_close(v);
    // All fields return to their defaults, but g_includedNames is kept, so include_once still
    // skips names used before.
    g_runtime = ScriptRuntime{};
}

HSQUIRRELVM ScriptMachine() { return g_runtime.root; }

uint32_t ScriptErrorCount() { return g_runtime.errorCount; }

}  // namespace brelt

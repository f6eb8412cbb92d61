#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include "platform/Runtime.h"
#include "tests/platform/ChildProcess.h"

namespace {

constexpr char kReport[] = "Kelvaron Runtime Error : Lost the song\n\n";
constexpr char kDebugStop[] = "{{~~(null)~~}}\n\n";

std::string Repeat(std::string_view text, int times) {
    std::string all;
    for (int i = 0; i < times; ++i) all += text;
    return all;
}

void RaiseLostTheSong() { RaiseRuntimeError("Lost the song"); }

}  // namespace

// What a debugger (or a user) answers at the debug stop decides how the process ends.
TEST(RaiseRuntimeError, DebugStopAnswersDecideTheEnd) {
    struct Case {
        const char* input;
        int reports;       // times the error is written
        std::string tail;  // written to standard output after the last report
        int exitStatus;
    };
    const Case cases[] = {
        {"", 1, "", 255},                          // no debugger: standard input is at its end
        {"q\n", 1, "", 0},                         // quit
        {"?\n?anything\nq\n", 1, "", 0},           // "?" lines are ignored
        {"@0x1234\nq\n", 1, "", 0},                // object requests are ignored: there is nothing to describe
        {"r\nq\n", 2, "", 0},                      // run on: the same error is reported again
        {"r\ns\ne\nl\n", 5, "", 255},              // run, step, step in, step out, then the input ends
        {"quit now\n", 1, "", 0},                  // only the first character counts
        {"q", 1, "", 255},                         // a line without a newline counts as the end of input
        {"hello\n", 1, "????? hello ?????", 255},  // anything else is echoed and ends the process
        {"Q\n", 1, "????? Q ?????", 255},
        {"\n", 1, "?????  ?????", 255},
        {"?\nzz\nq\n", 1, "????? zz ?????", 255},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "input: \"" << c.input << "\"");
        ChildResult result = RunInChild(RaiseLostTheSong, std::string(c.input));
        ASSERT_FALSE(result.timedOut);
        ASSERT_TRUE(result.exited);
        EXPECT_EQ(result.exitStatus, c.exitStatus);
        EXPECT_EQ(result.out, Repeat(kReport, c.reports) + c.tail);
        EXPECT_EQ(result.err, Repeat(kDebugStop, c.reports));
    }
}

TEST(RaiseRuntimeError, ClosedStandardInputEndsWithMinusOne) {
    ChildResult result = RunInChild(RaiseLostTheSong, std::nullopt);
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);
    EXPECT_EQ(result.out, kReport);
}

TEST(RaiseRuntimeError, EarlierPrintedLinesComeFirst) {
    ChildResult result = RunInChild([] {
        std::fputs("buffered ", stdout);  // not yet flushed when the error comes
        RaiseLostTheSong();
    });
    EXPECT_EQ(result.out, std::string("buffered ") + kReport);
}

TEST(RaiseRuntimeError, EmptyMessageExitsWithZeroAndWritesNothing) {
    ChildResult result = RunInChild([] { RaiseRuntimeError({}); }, std::string("r\n"));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
}

TEST(ReportUncaughtException, PrintsOneLineAndExitsWithMinusOne) {
    ChildResult result = RunInChild([] { ReportUncaughtException(); }, std::string("q\n"));
    ASSERT_TRUE(result.exited);
    EXPECT_EQ(result.exitStatus, 255);  // it does not stop for a debugger
    EXPECT_EQ(result.out, "Kelvaron Runtime Error : Uncaught Kelvaron Exception\n");
    EXPECT_EQ(result.err, "");
}

// Each line reaches standard output at once, even when the process then ends without flushing.
TEST(PrintLine, WritesUtf8OfEachCodeUnitAndFlushes) {
    ChildResult result = RunInChild([] {
        PrintLine(u"");
        PrintLine(u"A\u007F");
        PrintLine(u"\u0080\u00E9\u07FF");
        PrintLine(u"\u0800\u20AC\uFFFF");
        PrintLine(u"\U0001F3B5");  // a surrogate pair: each half becomes three bytes
        PrintLine(std::string_view("plain"));
    });
    EXPECT_EQ(result.exitStatus, 42);
    EXPECT_EQ(result.out,
              "\n"
              "A\x7F\n"
              "\xC2\x80\xC3\xA9\xDF\xBF\n"
              "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF\n"
              "\xED\xA0\xBC\xED\xBE\xB5\n"
              "plain\n");
}

namespace {

void TouchForbiddenPage() {
    void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    *static_cast<volatile int*>(page) = 1;
}

int Recurse(int depth) {
    volatile char frame[512];
    frame[depth % 512] = static_cast<char>(depth);
    if (depth < 0) return 0;  // never: keeps the recursion from looking endless to the compiler
    return Recurse(depth + 1) + frame[0];
}

void OverflowTheStack() { Recurse(0); }

void ExecuteIllegalInstruction() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_trap();  // ud2
#else
    std::raise(SIGILL);
#endif
}

// The division must reach the processor and raise SIGFPE, so the sanitizer build does not stop it first.
__attribute__((no_sanitize("integer-divide-by-zero"))) void DivideByZero() {
    volatile int dividend = 7;
    volatile int zero = 0;
    volatile int quotient = dividend / zero;
    (void)quotient;
}

}  // namespace

// A crash becomes a runtime error: reported on standard output, then the debug stop, and never a hang.
TEST(CrashHandlers, CrashesAreReportedAsRuntimeErrors) {
    struct Case {
        const char* name;
        void (*crash)();
        std::string message;
    };
    const Case cases[] = {
        {"bad access", TouchForbiddenPage, "Memory access violation"},
        {"stack overflow", OverflowTheStack, "Memory access violation"},
        {"illegal instruction", ExecuteIllegalInstruction, "Illegal instruction"},
        {"division by zero", DivideByZero, "Floating point exception"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string report = "Kelvaron Runtime Error : " + c.message + "\n\n";
        for (const char* input : {"", "r\n"}) {
            ChildResult result = RunInChild(
                [&] {
                    InstallCrashHandlers();
                    c.crash();
                },
                std::string(input));
            ASSERT_FALSE(result.timedOut);
            ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
            EXPECT_EQ(result.exitStatus, 255);
            EXPECT_EQ(result.out, *input ? report + report : report);
        }
    }
}

TEST(CrashHandlers, SignalMessages) {
    EXPECT_STREQ(SignalMessage(SIGSEGV), "Memory access violation");
    EXPECT_STREQ(SignalMessage(SIGILL), "Illegal instruction");
    EXPECT_STREQ(SignalMessage(SIGFPE), "Floating point exception");
    EXPECT_STREQ(SignalMessage(SIGBUS), "Unknown signal");
}

// Each ending signal is only noted, so the program can keep what must be kept; it then ends as the signal
// ends a process without a handler. The first signal is the one the end reports.
TEST(EndingSignals, AreNotedAndEndTheProcessAsTheSignalWould) {
    for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(signalNumber);
        const ChildResult result = RunInChild([signalNumber] {
            InstallEndingSignalHandlers();
            if (EndSignalReceived() != 0) _exit(1);
            std::raise(signalNumber);
            std::raise(SIGTERM == signalNumber ? SIGINT : SIGTERM);
            if (EndSignalReceived() != signalNumber) _exit(2);
            EndBySignal(EndSignalReceived());
            _exit(3);
        });
        ASSERT_FALSE(result.timedOut);
        EXPECT_FALSE(result.exited) << "status " << result.exitStatus << " (1: noted early, 2: not noted, 3: went on)";
        EXPECT_EQ(result.signal, signalNumber);
    }
}

// A write to a pipe nobody reads fails with EPIPE instead of ending the program.
TEST(EndingSignals, APipeWithoutAReaderFailsTheWrite) {
    const ChildResult result = RunInChild([] {
        InstallEndingSignalHandlers();
        int ends[2];
        if (::pipe(ends) != 0) _exit(1);
        ::close(ends[0]);
        const bool failed = ::write(ends[1], "x", 1) < 0 && errno == EPIPE;
        _exit(failed && EndSignalReceived() == 0 ? 0 : 2);
    });
    ASSERT_TRUE(result.exited) << "ended by signal " << result.signal;
    EXPECT_EQ(result.exitStatus, 0);
}

TEST(GlfwErrorLine, FormatsCodeAndDescription) {
    EXPECT_EQ(GlfwErrorLine(65544, "X11: Failed to open display"),
              "GLFW Error: err=65544, msg=X11: Failed to open display");
    EXPECT_EQ(GlfwErrorLine(-1, ""), "GLFW Error: err=-1, msg=");
    EXPECT_EQ(GlfwErrorLine(65537, nullptr), "GLFW Error: err=65537, msg=(null)");
}

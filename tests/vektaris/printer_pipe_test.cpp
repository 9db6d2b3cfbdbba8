#include "files/printer_pipe.h"

#include "support/stand_in_commands.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <string>

namespace {
using PrinterPipe = StandInTest;

// More than a pipe holds, so that a command that stops reading is seen stopping.
const std::string largeText(300000, 'x');

// Commands that never end of themselves.
const char* const hangingScripts[] = {
    "exec sleep 60",                             // never reads
    "cat > /dev/null; exec sleep 60",            // reads, then never ends
    "exec 2>&-; cat > /dev/null; exec sleep 60", // and closes its error output first
};

bool sigpipeBlocked() {
    sigset_t mask;
    sigprocmask(SIG_BLOCK, nullptr, &mask);
    return sigismember(&mask, SIGPIPE) == 1;
}

bool sigpipePending() {
    sigset_t pending;
    sigpending(&pending);
    return sigismember(&pending, SIGPIPE) == 1;
}
} // namespace

TEST_F(PrinterPipe, LpIsTakenBeforeLprAndOnlyAnExecutableFileFromAnAbsoluteEntry) {
    EXPECT_EQ(Printer_Command(), "");
    bin->add("lp", "", false);
    std::filesystem::create_directory(bin->path("lpr"));
    EXPECT_EQ(Printer_Command(), "") << "neither a file without x nor a directory";
    std::filesystem::remove(bin->path("lpr"));
    bin->add("lpr", "");
    EXPECT_EQ(Printer_Command(), bin->path("lpr"));
    bin->add("lp", "");
    EXPECT_EQ(Printer_Command(), bin->path("lp"));

    // Relative and empty entries would take a command from wherever the program runs.
    std::filesystem::create_directory("rel");
    std::filesystem::copy_file(bin->path("lp"), "rel/lp");
    std::filesystem::copy_file(bin->path("lp"), "lp");
    setenv("PATH", "rel::.", 1);
    EXPECT_EQ(Printer_Command(), "");
    setenv("PATH", ("rel:" + directory + "/rel/").c_str(), 1);
    EXPECT_EQ(Printer_Command(), directory + "/rel/lp");
}

// The title is one argument, never seen by a shell: its blanks, quotes and $ stay as they are.
TEST_F(PrinterPipe, TheTextGoesWholeToTheCommandsInputAndTheTitleIsItsOnlyArgument) {
    const std::string title = "Vektaris catalogue: it's \"$(touch owned)\" ; `touch owned`";
    for (const char* command : {"lp", "lpr"}) {
        SCOPED_TRACE(command);
        bin->add(command, StandInPath::recorder(command) + "; echo 'request id is x-1' ");
        const std::string text = "Page 1\n\f\xE2\x95\x90 two\n" + largeText;
        const Printer_Job job = Send_To_Printer(bin->path(command), title, text);
        EXPECT_TRUE(job.sent) << job.failure;
        EXPECT_EQ(contents(std::string(command) + ".input"), text);
        EXPECT_EQ(contents(std::string(command) + ".args"),
                  std::string(command) == "lp" ? "-t\n" + title + "\n" : "-T\n" + title + "\n");
        EXPECT_EQ(job.error_line, "");
        EXPECT_FALSE(std::filesystem::exists("owned"));
    }
}

TEST_F(PrinterPipe, ErrorOutputLargerThanAPipeDoesNotHoldTheInputUp) {
    // All of it is read: a write to a closed error pipe would end the command.
    bin->add("lp", "head -c 200000 /dev/zero | tr '\\0' e >&2 || exit 9; cat > lp.input; exit 0");
    const Printer_Job job = Send_To_Printer(bin->path("lp"), "job", largeText);
    EXPECT_TRUE(job.sent) << job.failure;
    EXPECT_EQ(contents("lp.input"), largeText);
    EXPECT_EQ(job.error_line.size(), 1024u);
}

TEST_F(PrinterPipe, FailuresSayWhy) {
    const struct {
        const char* script;
        const char* failure;
        const char* error_line;
    } cases[] = {
        {"cat > /dev/null; echo 'lp: Error - no default destination available.  ' >&2; "
         "echo second line >&2; exit 3",
         "lp ended with exit status 3", "lp: Error - no default destination available."},
        {"cat > /dev/null; printf 'lp: gone\\r\\n' >&2; kill -TERM $$", "lp was ended by signal 15",
         "lp: gone"},
        {"exec 0<&-; sleep 0.1; exit 0", "lp stopped reading the catalog", ""},
        {"exec 0<&-; echo 'lp: bad' >&2; exit 1", "lp ended with exit status 1", "lp: bad"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.script);
        bin->add("lp", k.script);
        const Printer_Job job = Send_To_Printer(bin->path("lp"), "job", largeText);
        EXPECT_FALSE(job.sent);
        EXPECT_EQ(job.failure, k.failure);
        EXPECT_EQ(job.error_line, k.error_line);
        // The program lives on, and the SIGPIPE of the lost writes is neither kept back
        // nor left to come later.
        EXPECT_FALSE(sigpipeBlocked());
        EXPECT_FALSE(sigpipePending());
    }
}

TEST_F(PrinterPipe, ACommandThatCannotBeRunIsReportedLikeTheShellDoes) {
    // A script whose interpreter is missing: exec fails in the child.
    std::ofstream(bin->path("lp")) << "#!/nonexistent/interpreter\n";
    std::filesystem::permissions(bin->path("lp"), std::filesystem::perms(0755));
    const Printer_Job job = Send_To_Printer(bin->path("lp"), "job", "text");
    EXPECT_FALSE(job.sent);
    EXPECT_EQ(job.failure, "lp ended with exit status 127");
    EXPECT_EQ(job.error_line, "cannot run " + bin->path("lp"));
}

TEST_F(PrinterPipe, TheCommandGetsNoneOfTheProgramsOwnFiles) {
    const int own = open(".", O_RDONLY | O_DIRECTORY);
    ASSERT_GE(own, 3);
    bin->add("lp", "cat > /dev/null; ls /proc/$$/fd > lp.fds");
    EXPECT_TRUE(Send_To_Printer(bin->path("lp"), "job", "text").sent);
    close(own);
    // The shell's own descriptors are there, the one opened without close-on-exec is not.
    const std::string fds = "\n" + contents("lp.fds");
    EXPECT_NE(fds.find("\n2\n"), std::string::npos) << fds;
    EXPECT_EQ(fds.find("\n" + std::to_string(own) + "\n"), std::string::npos) << fds;
}

TEST_F(PrinterPipe, AStopEndsACommandThatHangs) {
    for (const char* script : hangingScripts) {
        SCOPED_TRACE(script);
        bin->add("lp", script);
        int asked = 0;
        const Printer_Job job =
            Send_To_Printer(bin->path("lp"), "job", largeText, [&] { return ++asked > 3; });
        EXPECT_FALSE(job.sent);
        EXPECT_EQ(job.failure, "lp was ended, as the program is to stop");
        EXPECT_GT(asked, 3);
    }
}

TEST_F(PrinterPipe, ACommandThatStallsIsGivenUp) {
    for (const char* script : hangingScripts) {
        SCOPED_TRACE(script);
        bin->add("lp", script);
        // Nothing comes however long it is given, so a short patience shows it as well.
        const Printer_Job job = Send_To_Printer(bin->path("lp"), "job", largeText, nullptr,
                                                std::chrono::milliseconds(50));
        EXPECT_FALSE(job.sent);
        EXPECT_EQ(job.failure.rfind("lp did not answer for", 0), 0u) << job.failure;
    }
}

TEST_F(PrinterPipe, ACommandThatReadsSlowlyIsNotGivenUp) {
    // Longer than the patience in all, but never silent for as long.
    bin->add("lp", "for i in 1 2 3 4 5 6 7; do sleep 0.1; head -c 10000 > /dev/null; done; "
                   "cat > /dev/null");
    const Printer_Job job =
        Send_To_Printer(bin->path("lp"), "job", largeText, nullptr, std::chrono::milliseconds(500));
    EXPECT_TRUE(job.sent) << job.failure;
}

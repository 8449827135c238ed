// kvcalc-cli as a user runs it: the built binary with real files, standard
// input and pipes; its standard output, standard error and exit status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "Calculations.h"
#include "Tool.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
    int status = -1;
    std::string out, err;
};

std::string readFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class Tool : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "kvcalc-cli-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path file(const std::string& name, const std::string& text) {
        writeFile(dir_ / name, text);
        return dir_ / name;
    }

    // The environment is only what is given, so the user's locale cannot
    // change a result.
    Outcome runProgram(const std::string& program, const std::vector<std::string>& args,
                       const std::string& input, std::vector<std::string> env) {
        const fs::path in = file("stdin", input), out = dir_ / "stdout", err = dir_ / "stderr";
        std::vector<char*> argv{const_cast<char*>(program.c_str())};
        for (const auto& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        env.push_back("PATH=/usr/bin:/bin");
        std::vector<char*> envp;
        for (auto& entry : env) envp.push_back(entry.data());
        envp.push_back(nullptr);

        const pid_t pid = fork();
        if (pid == 0) {
            const int fds[] = {open(in.c_str(), O_RDONLY),
                               open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
                               open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)};
            for (int i = 0; i < 3; ++i) dup2(fds[i], i);
            execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        Outcome outcome;
        int status = 0;
        if (pid > 0 && waitpid(pid, &status, 0) == pid)
            outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        outcome.out = readFile(out);
        outcome.err = readFile(err);
        return outcome;
    }

    Outcome run(const std::vector<std::string>& args, const std::string& input = "",
                std::vector<std::string> env = {"LC_ALL=C"}) {
        return runProgram(KVCALC_CLI, args, input, std::move(env));
    }

    fs::path dir_;
};

std::string joined(const std::vector<std::string>& args) {
    std::string text;
    for (const auto& arg : args) text += " [" + arg + "]";
    return text;
}

const std::vector<std::string> kOlkv = {"olkv", "p1=600", "p2=400", "q=25", "r=1"};
const std::vector<std::string> kNlkv = {"nlkv", "p1=500", "p2=100", "q=10", "r=1",
                                        "fl=0.75", "pc=400", "pv=100"};
const std::vector<std::string> kOqkv = {"oqkv", "p1=500", "p2=400", "qn=190", "rn=1.25", "t=20"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST_F(Tool, PrintsTheResultTextAsTheResultFieldShowsIt) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {kOlkv, "17.68\n"},
        {kNlkv, " 6.52\n"},
        {kOqkv, " 3.19\n"},
        // A text beginning with '-' needs nothing special after SUFFIX=.
        {{"olkv", "p1=600", "p2=400", "q=-25", "r=1"}, "-17.68\n"},
        // Arguments in any order; the texts keep their spaces.
        {{"olkv", "r=1", "q= 25 ", "p2=400", "p1=600"}, "17.68\n"},
        // Options may stand anywhere, and "--" ends them.
        {{"olkv", "p1=600", "--decimal-separator", ".", "p2=400", "q=25", "r=1"}, "17.68\n"},
        {with({"--"}, kOlkv), "17.68\n"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 0) << joined(row.args);
        EXPECT_EQ(result.out, row.out) << joined(row.args);
        EXPECT_EQ(result.err, "") << joined(row.args);
    }
}

TEST_F(Tool, FailedCalculationPrintsTheMessageBoxTextAndExits1) {
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"olkv", "p2=400", "q=25", "r=1"}, "'' is not a valid floating point value.\n"},
        {{"olkv", "p1=", "p2=400", "q=25", "r=1"}, "'' is not a valid floating point value.\n"},
        {{"olkv", "p1=\t600", "p2=400", "q=25", "r=1"},
         "'\t600' is not a valid floating point value.\n"},
        {{"olkv", "p1= x ", "p2=400", "q=25", "r=1"}, "' x ' is not a valid floating point value.\n"},
        {{"olkv", "p1=\"600\"", "p2=400", "q=25", "r=1"},
         "'\"600\"' is not a valid floating point value.\n"},
        {{"olkv", "p1=6=00", "p2=400", "q=25", "r=1"},
         "'6=00' is not a valid floating point value.\n"},
        {{"olkv", "p1=400", "p2=400", "q=25", "r=1"}, "Floating point division by zero.\n"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 1) << joined(row.args);
        EXPECT_EQ(result.out, "") << joined(row.args);
        EXPECT_EQ(result.err, row.err) << joined(row.args);
    }
}

TEST_F(Tool, DetailsAddTheFlowStateAndCv) {
    const struct {
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {with({"--details"}, kOlkv), "result: 17.68\nstate: (none)\ncv: 20.44\n"},
        {with(kNlkv, {"--details"}), "result:  6.52\nstate: 阻塞流动\ncv:  7.54\n"},
        {with({"--details"}, kOqkv), "result:  3.19\nstate: 一般流动\ncv:  3.69\n"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 0) << joined(row.args);
        EXPECT_EQ(result.out, row.out) << joined(row.args);
    }
    const Outcome failed = run({"--details", "olkv", "p1=x"});
    EXPECT_EQ(failed.status, 1);
    EXPECT_EQ(failed.out, "");
    EXPECT_EQ(failed.err, "'x' is not a valid floating point value.\n");
}

TEST_F(Tool, UsageErrorsExit2WithTheReasonAndTheUsage) {
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } rows[] = {
        {{}, "no calculation code given"},
        {{"xyz", "p1=1"}, "unknown calculation code 'xyz'"},
        {{"OLKV"}, "unknown calculation code 'OLKV'"},
        {{"olkv", "foo=1"}, "unknown field 'foo'"},
        {{"olkv", "result=1"}, "unknown field 'result'"},
        {{"olkv", "P1=600"}, "unknown field 'P1'"},
        {{"olkv", "fl=0.5"}, "olkv does not use field 'fl' (its fields are: p1 p2 q r)"},
        {{"olkv", "p1"}, "argument 'p1' is not of the form SUFFIX=TEXT"},
        {{"olkv", "600"}, "argument '600' is not of the form SUFFIX=TEXT"},
        {{"olkv", "p1=1", "p1=1"}, "field 'p1' is given twice"},
        {{"olkv", "-x"}, "-x"},
        {{"--bogus"}, "--bogus"},
        {with({"--decimal-separator", ",,"}, kOlkv), "exactly one character"},
        {with({"--decimal-separator", ""}, kOlkv), "exactly one character"},
        {with({"--decimal-separator", "，"}, kOlkv), "exactly one character"},
        {with({"--decimal-separator", "5"}, kOlkv), "cannot be '5'"},
        {with({"--decimal-separator", "e"}, kOlkv), "cannot be 'e'"},
        {{"olkv", "--decimal-separator"}, "--decimal-separator"},
        {{"--batch", "-", "olkv"}, "--batch takes no calculation code"},
        {{"--batch", "--details"}, "--details applies to a single calculation"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 2) << joined(row.args);
        EXPECT_EQ(result.out, "") << joined(row.args);
        EXPECT_NE(result.err.find(row.reason), std::string::npos)
            << joined(row.args) << "\n" << result.err;
        EXPECT_NE(result.err.find("Usage: kvcalc-cli"), std::string::npos) << joined(row.args);
    }
}

TEST_F(Tool, HelpAndVersionExit0) {
    const Outcome version = run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "kvcalc-cli " KVCALC_VERSION "\n");

    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    for (const char* part : {"Usage: kvcalc-cli", "--batch", "--details", "--decimal-separator",
                             "Exit status", "LF line ends", "ngrqt", "tsh"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

TEST_F(Tool, DecimalSeparatorReadsAndWrites) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } rows[] = {
        {{"--decimal-separator", ",", "olkv", "p1=600,0", "p2=400", "q=25,0", "r=1"}, 0,
         "17,68\n", ""},
        {{"--decimal-separator=,", "--details", "olkv", "p1=600", "p2=400", "q=25", "r=1"}, 0,
         "result: 17,68\nstate: (none)\ncv: 20,44\n", ""},
        {{"--decimal-separator", "?", "olkv", "p1=600?0", "p2=400", "q=25", "r=1"}, 0,
         "17?68\n", ""},
        {{"--decimal-separator", ",", "olkv", "p1=600.0", "p2=400", "q=25", "r=1"}, 1, "",
         "'600.0' is not a valid floating point value.\n"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, row.status) << joined(row.args);
        EXPECT_EQ(result.out, row.out) << joined(row.args);
        EXPECT_EQ(result.err, row.err) << joined(row.args);
    }
}

TEST_F(Tool, DefaultDecimalSeparatorIsTheLocales) {
    const std::string make = "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() +
                             "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "localedef cannot make de_DE.UTF-8 here";
    const std::vector<std::string> german = {"LOCPATH=" + dir_.string(), "LC_ALL=de_DE.UTF-8"};

    Outcome result = run(kOlkv, "", german);
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "17,68\n");
    result = run({"olkv", "p1=600", "p2=400", "q=25.0", "r=1"}, "", german);
    EXPECT_EQ(result.err, "'25.0' is not a valid floating point value.\n");
    result = run(with({"--decimal-separator", "."}, kOlkv), "", german);
    EXPECT_EQ(result.out, "17.68\n");
    // Only the numeric category counts.
    result = run(kOlkv, "", {"LOCPATH=" + dir_.string(), "LC_ALL=", "LANG=C",
                             "LC_MONETARY=de_DE.UTF-8"});
    EXPECT_EQ(result.out, "17.68\n");
    result = run(kOlkv, "", {"LOCPATH=" + dir_.string(), "LANG=C", "LC_NUMERIC=de_DE.UTF-8"});
    EXPECT_EQ(result.out, "17,68\n");
}

const std::string kHeaderOut = ",result,error,state,cv\n";

TEST_F(Tool, BatchAnswersEveryRowWithColumnsInAnyOrder) {
    const fs::path input = file("rows.csv",
        "id,t,rn,qn,note,r,q,code,p2,p1,fl,pc,pv,gs\n"
        "1,,,,\"a, b\",1,25,olkv,400,600,,,,\n"
        "2,,,,\"two\nlines\",1,10,nlkv,100,500,0.75,400,100,\n"
        "3,20,1.25,190,\"say \"\"hi\"\"\",,,oqkv,400,500,,,,\n"
        "4,,,,\"unneeded quotes\",1,25,olkv,400,600,,,,\n");
    const Outcome result = run({"--batch", input.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "id,t,rn,qn,note,r,q,code,p2,p1,fl,pc,pv,gs" + kHeaderOut +
                  "1,,,,\"a, b\",1,25,olkv,400,600,,,,,17.68,,,20.44\n"
                  "2,,,,\"two\nlines\",1,10,nlkv,100,500,0.75,400,100,, 6.52,,阻塞流动, 7.54\n"
                  "3,20,1.25,190,\"say \"\"hi\"\"\",,,oqkv,400,500,,,,, 3.19,,一般流动, 3.69\n"
                  "4,,,,unneeded quotes,1,25,olkv,400,600,,,,,17.68,,,20.44\n");
}

TEST_F(Tool, BatchUsesCellsExactlyAsTheyStand) {
    // A missing column and an empty cell are both empty texts; spaces, tabs,
    // non-ASCII and bytes that are not UTF-8 reach the output unchanged.
    const fs::path input = file("rows.csv",
        "code,p1,p2,q,r,note\n"
        "olkv, 600 ,400,25,1,\t备注 \xff\n"
        "olkv,\t600,400,25,1,tab\n"
        "olkv,600,400,25,,\"\"\n"
        "nlkv,500,100,10,1,no fl column\n");
    const Outcome result = run({"--batch", input.string()});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out,
              "code,p1,p2,q,r,note" + kHeaderOut +
                  "olkv, 600 ,400,25,1,\t备注 \xff,17.68,,,20.44\n"
                  "olkv,\t600,400,25,1,tab,,'\t600' is not a valid floating point value.,,\n"
                  "olkv,600,400,25,,,,'' is not a valid floating point value.,,\n"
                  "nlkv,500,100,10,1,no fl column,,'' is not a valid floating point value.,,\n");
}

TEST_F(Tool, BatchAnswersUnknownCodesInTheirRowAndGoesOn) {
    const Outcome result = run({"--batch"},
        "code,p1,p2,q,r\n"
        "xyz,600,400,25,1\n"
        ",600,400,25,1\n"
        "olkv,400,400,25,1\n"
        "olkv,600,400,25,1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out,
              "code,p1,p2,q,r" + kHeaderOut +
                  "xyz,600,400,25,1,,unknown calculation code 'xyz',,\n"
                  ",600,400,25,1,,unknown calculation code '',,\n"
                  "olkv,400,400,25,1,,Floating point division by zero.,,\n"
                  "olkv,600,400,25,1,17.68,,,20.44\n");
}

TEST_F(Tool, BatchSkipsMalformedRowsByTheirLineAndAnswersTheRest) {
    const Outcome result = run({"--batch"},
        "code,p1,p2,q,r,note\n"
        "olkv,600,400,25,1,\"spans\nthree\nlines\"\n"
        "olkv,600,400,25,1\n"
        "\n"
        "olkv,600,400,25,1,x,y\n"
        "olkv,600,400,25,1,stray\"quote\n"
        "olkv,600,400,25,1,\"closed\"early\n"
        "olkv,600,400,25,1,last\n");
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out,
              "code,p1,p2,q,r,note" + kHeaderOut +
                  "olkv,600,400,25,1,\"spans\nthree\nlines\",17.68,,,20.44\n"
                  "olkv,600,400,25,1,last,17.68,,,20.44\n");
    EXPECT_EQ(result.err,
              "kvcalc-cli: standard input: line 5: the row has 5 cells, the header 6; row skipped\n"
              "kvcalc-cli: standard input: line 7: the row has 7 cells, the header 6; row skipped\n"
              "kvcalc-cli: standard input: line 8: quote inside an unquoted cell; row skipped\n"
              "kvcalc-cli: standard input: line 9: unexpected text after a closing quote; "
              "row skipped\n");
}

TEST_F(Tool, BatchStopsAtAQuoteLeftOpenKeepingTheRowsBefore) {
    const fs::path input = file("open.csv",
        "code,p1,p2,q,r\n"
        "olkv,600,400,25,1\n"
        "olkv,\"600,400,25,1\n"
        "olkv,600,400,25,1\n");
    const Outcome result = run({"--batch", input.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.out, "code,p1,p2,q,r" + kHeaderOut + "olkv,600,400,25,1,17.68,,,20.44\n");
    EXPECT_EQ(result.err, "kvcalc-cli: " + input.string() +
                              ": line 3: quoted cell not closed before the end of input; stopped\n");
}

TEST_F(Tool, BatchRejectsABadHeader) {
    const struct {
        const char* name;
        std::string input, err;
    } rows[] = {
        {"no code column", "p1,p2,q,r\nolkv,600,400,25,1\n", "line 1: the header has no 'code' column"},
        {"a field twice", "code,p1,p1\n", "line 1: the header names column 'p1' twice"},
        {"code twice", "\ncode,x,code\n", "line 2: the header names column 'code' twice"},
        {"malformed", "co\"de\n", "line 1: malformed header: quote inside an unquoted cell"},
        {"empty input", "", "line 1: no header row: the input is empty"},
    };
    for (const auto& row : rows) {
        const Outcome result = run({"--batch"}, row.input);
        EXPECT_EQ(result.status, 2) << row.name;
        EXPECT_EQ(result.out, "") << row.name;
        EXPECT_EQ(result.err, "kvcalc-cli: standard input: " + row.err + "\n") << row.name;
    }
}

TEST_F(Tool, BatchReadsAFileStandardInputOrAPipeAlike) {
    // Upper-case suffixes and the output's own column names are passed through.
    const std::string input = "\xEF\xBB\xBF" "code,p1,p2,q,r,P1,result\r\n"
                              "olkv,600,400,25,1,x,y\r\n"
                              "\r\n"
                              "olkv,600,400,,1,\"a\r\nb\",\r\n";
    const std::string expected = "code,p1,p2,q,r,P1,result" + kHeaderOut +
                                 "olkv,600,400,25,1,x,y,17.68,,,20.44\n"
                                 "olkv,600,400,,1,\"a\r\nb\",,,'' is not a valid floating point "
                                 "value.,,\n";
    const fs::path path = file("rows.csv", input);
    const Outcome outcomes[] = {
        run({"--batch", path.string()}),
        run({"--batch"}, input),
        run({"--batch", "-"}, input),
        runProgram("/bin/sh", {"-c", "cat \"$1\" | \"$0\" --batch", KVCALC_CLI, path.string()}, "",
                   {"LC_ALL=C"}),
    };
    for (const auto& result : outcomes) {
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expected);
    }
}

TEST_F(Tool, BatchWithACommaSeparatorQuotesTheNumbersItWrites) {
    const Outcome result = run({"--batch", "--decimal-separator", ","},
        "code,p1,p2,q,r\n"
        "olkv,\"600,0\",400,25,1\n"
        "olkv,600.0,400,25,1\n");
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "code,p1,p2,q,r" + kHeaderOut +
                              "olkv,\"600,0\",400,25,1,\"17,68\",,,\"20,44\"\n"
                              "olkv,600.0,400,25,1,,'600.0' is not a valid floating point "
                              "value.,,\n");
}

TEST_F(Tool, BatchFileThatCannotBeReadExits2) {
    Outcome result = run({"--batch", (dir_ / "missing.csv").string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("cannot open"), std::string::npos) << result.err;
    result = run({"--batch", dir_.string()});
    EXPECT_EQ(result.status, 2);
    EXPECT_NE(result.err.find("directory"), std::string::npos) << result.err;
}

}  // namespace

// kvcalc-cli as a user runs it: the built binary with real files, standard
// input and pipes; its standard output, standard error and exit status.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "Calculations.h"
#include "IecCodes.h"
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
    fs::create_directories(path.parent_path());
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
    Outcome runProgram(const std::string& program, const std::vector<std::string>& args, const std::string& input,
        std::vector<std::string> env) {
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
            const int fds[] = {open(in.c_str(), O_RDONLY), open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600),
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
const std::vector<std::string> kNlkv = {"nlkv", "p1=500", "p2=100", "q=10", "r=1", "fl=0.75", "pc=400", "pv=100"};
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
        {{"olkv", "p1=\t600", "p2=400", "q=25", "r=1"}, "'\t600' is not a valid floating point value.\n"},
        {{"olkv", "p1= x ", "p2=400", "q=25", "r=1"}, "' x ' is not a valid floating point value.\n"},
        {{"olkv", "p1=\"600\"", "p2=400", "q=25", "r=1"}, "'\"600\"' is not a valid floating point value.\n"},
        {{"olkv", "p1=6=00", "p2=400", "q=25", "r=1"}, "'6=00' is not a valid floating point value.\n"},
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
        EXPECT_NE(result.err.find(row.reason), std::string::npos) << joined(row.args) << "\n" << result.err;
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
    for (const char* part : {"Usage: kvcalc-cli", "--batch", "--details", "--decimal-separator", "Exit status",
             "LF line ends", "ngrqt", "tsh"})
        EXPECT_NE(help.out.find(part), std::string::npos) << part;
}

TEST_F(Tool, DecimalSeparatorReadsAndWrites) {
    const struct {
        std::vector<std::string> args;
        int status;
        std::string out, err;
    } rows[] = {
        {{"--decimal-separator", ",", "olkv", "p1=600,0", "p2=400", "q=25,0", "r=1"}, 0, "17,68\n", ""},
        {{"--decimal-separator=,", "--details", "olkv", "p1=600", "p2=400", "q=25", "r=1"}, 0,
            "result: 17,68\nstate: (none)\ncv: 20,44\n", ""},
        {{"--decimal-separator", "?", "olkv", "p1=600?0", "p2=400", "q=25", "r=1"}, 0, "17?68\n", ""},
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
    const std::string make = "localedef -i de_DE -f UTF-8 '" + (dir_ / "de_DE.UTF-8").string() + "' >/dev/null 2>&1";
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
    result = run(kOlkv, "", {"LOCPATH=" + dir_.string(), "LC_ALL=", "LANG=C", "LC_MONETARY=de_DE.UTF-8"});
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
    EXPECT_EQ(result.out, "id,t,rn,qn,note,r,q,code,p2,p1,fl,pc,pv,gs" + kHeaderOut +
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
    EXPECT_EQ(result.out, "code,p1,p2,q,r,note" + kHeaderOut +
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
    EXPECT_EQ(result.out, "code,p1,p2,q,r" + kHeaderOut +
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
    EXPECT_EQ(result.out, "code,p1,p2,q,r,note" + kHeaderOut +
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
    EXPECT_EQ(result.err,
        "kvcalc-cli: " + input.string() + ": line 3: quoted cell not closed before the end of input; stopped\n");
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
    const std::string input =
        "\xEF\xBB\xBF"
        "code,p1,p2,q,r,P1,result\r\n"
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
        runProgram("/bin/sh", {"-c", "cat \"$1\" | \"$0\" --batch", KVCALC_CLI, path.string()}, "", {"LC_ALL=C"}),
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

// ---- The standard's sizings ------------------------------------------------

// The standard's water example, as fluids 1.0.22 documents it:
// size_control_valve_l(rho=965.4, Psat=70.1E3, Pc=22120E3, mu=3.1472E-4, P1=680E3,
// P2=220E3, Q=0.1, D1=0.15, D2=0.15, d=0.15, FL=0.9, Fd=0.46) = 164.9954763704956,
// with ρ0 = 999.10329075702327 kg/m³; with this program's ρ0 = 999.1 that is
// 164.9954763704956 · √(999.10329075702327/999.1) = 164.9957480948353.
const std::vector<std::string> kIecLiquid = {"iec-liquid", "p1=680", "p2=220", "q=360", "rho=965.4", "pv=70.1",
    "pc=22120", "fl=0.9", "fd=0.46", "mu=0.31472", "d=150"};
// Carbon dioxide at 433 K without fittings: fluids' size_control_valve_g(T=433, MW=44.01,
// mu=1.4665E-4, gamma=1.30, Z=0.988, P1=680E3, P2=310E3, Q=38/36., D1=D2=d=0.05,
// FL=0.85, Fd=0.42, xT=0.60) = 62.65206386995215, with Y = 0.6744595274007039.
const std::vector<std::string> kIecGas = {
    "iec-gas", "p1=680", "p2=310", "qn=3800", "t=159.85", "m=44.01", "gamma=1.30", "z=0.988", "xt=0.60"};
// Superheated steam at 1000 kPa and 250 ℃: python3-iapws (IAPWS97) gives ρ1 =
// 4.296659720062035 kg/m³, cp/cv = 1.3516890080436472, μ = 0.018058251604898223 mPa·s;
// by hand, x = 0.4, Y = 1 − x/(3·(γ/1.4)·xT) = 0.8027159612308871 and
// Kv = W/(N6·Y·√(x·p1·ρ1)), N6 = 3.16: 47.547265721392876.
const std::vector<std::string> kIecSteam = {"iec-steam", "p1=1000", "p2=600", "w=5000", "xt=0.7", "t=250"};

std::vector<std::string> replaced(
    std::vector<std::string> args, const std::string& field, const std::string& assignment) {
    for (auto& arg : args)
        if (arg.rfind(field + "=", 0) == 0) arg = assignment;
    return args;
}

std::vector<std::string> without(std::vector<std::string> args, const std::string& field) {
    std::erase_if(args, [&field](const std::string& arg) { return arg.rfind(field + "=", 0) == 0; });
    return args;
}

// "key: value" lines, in order.
std::vector<std::pair<std::string, std::string>> detailLines(const std::string& out) {
    std::vector<std::pair<std::string, std::string>> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const auto colon = line.find(": ");
        lines.emplace_back(line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 2));
    }
    return lines;
}

TEST_F(Tool, IecCodesPrintKvToFourSignificantDigits) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string out;
    } rows[] = {
        {"liquid, not choked", kIecLiquid, "165.0\n"},
        // fluids with FL = 0.6: 238.05817216710483, choked; 238.0585642154268 with ρ0 = 999.1.
        {"liquid, choked", replaced(kIecLiquid, "fl", "fl=0.6"), "238.1\n"},
        // 360 m³/h of 965.4 kg/m³ is 347544 kg/h.
        {"liquid by mass flow", replaced(kIecLiquid, "q", "w=347544"), "165.0\n"},
        // fluids without D1, D2, d: the same Kv, turbulent assumed.
        {"liquid, no valve size", without(without(without(kIecLiquid, "d"), "mu"), "fd"), "165.0\n"},
        {"liquid, empty optional fields", replaced(replaced(kIecLiquid, "d", "d="), "mu", "mu="), "165.0\n"},
        {"gas, not choked", kIecGas, "62.65\n"},
        // fluids with P2 = 200 kPa: 62.63912134154595, choked, Y = 2/3.
        {"gas, choked", replaced(kIecGas, "p2", "p2=200"), "62.64\n"},
        {"steam, superheated", kIecSteam, "47.55\n"},
        // The same by hand with x = 0.8 ≥ Fγ·xT: Y = 2/3, Kv = 44.0438532866505.
        {"steam, choked", replaced(kIecSteam, "p2", "p2=200"), "44.04\n"},
        // iapws at P = 1 MPa, x = 1: T = 179.88563239146663 ℃, ρ1 = 5.145385853182684,
        // cp/cv = 1.4064814419645517; by hand Kv = 43.03716704023454.
        {"steam, saturated", without(kIecSteam, "t"), "43.04\n"},
        {"steam, empty temperature", replaced(kIecSteam, "t", "t="), "43.04\n"},
        // Texts by the program's number syntax: spaces around, a sign, an exponent.
        {"texts as the eight read them", replaced(replaced(kIecLiquid, "p1", "p1= 6.8e2 "), "q", "q=+360."), "165.0\n"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 0) << row.name << "\n" << result.err;
        EXPECT_EQ(result.out, row.out) << row.name;
        EXPECT_EQ(result.err, "") << row.name;
    }
}

TEST_F(Tool, IecDetailsGiveEveryFactorAtFullPrecision) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::pair<std::string, std::string>> texts;  // exact
        std::vector<std::pair<std::string, double>> numbers;     // within 1e-9
        std::vector<std::string> absent;
    } rows[] = {
        {"liquid", with(kIecLiquid, {"d1=150", "d2=150"}),
            {{"result", "165.0"}, {"state", "一般流动"}, {"flashing", "no"}, {"regime", "turbulent"},
                {"assumptions", "none"}},
            {{"kv", 164.9957480948353}, {"cv", 164.9957480948353 * 1.1561}, {"ff", 0.9442375225233299}, {"rho1", 965.4},
                {"mu", 0.31472}},
            {"x", "y", "fgamma", "xtp", "gamma"}},
        {"liquid, choked", replaced(kIecLiquid, "fl", "fl=0.6"),
            {{"result", "238.1"}, {"state", "阻塞流动"}, {"flashing", "no"}},
            {{"kv", 238.0585642154268}, {"ff", 0.9442375225233299}}, {"y"}},
        {"liquid, flashing", replaced(replaced(kIecLiquid, "p2", "p2=50"), "fl", "fl=0.6"),
            {{"state", "阻塞流动"}, {"flashing", "yes"}}, {}, {}},
        // fluids' size_control_valve_l (D1 = D2 = d = 0.01) gives its accepted Ci,
        // 3.0947562381723626; 3.0947613336 with ρ0 = 999.1.
        {"liquid, transitional",
            replaced(replaced(replaced(replaced(replaced(kIecLiquid, "q", "q=3.6"), "fl", "fl=0.6"), "fd", "fd=0.98"),
                         "mu", "mu=31.472"),
                "d", "d=10"),
            {{"result", "3.095"}, {"state", "阻塞流动"}, {"regime", "transitional"},
                {"iterations", "fittings 0, reynolds 1"}},
            {{"kv", 3.0947613336280932}, {"ci", 3.0947613336280932}, {"cv", 1.1561 * 3.0947613336280932}},
            {"fp", "flp", "y"}},
        {"gas", kIecGas, {{"result", "62.65"}, {"state", "一般流动"}, {"regime", "assumed turbulent"}},
            {{"kv", 62.65206386995215}, {"y", 0.6744595274007039}, {"x", 370.0 / 680}, {"fgamma", 1.30 / 1.40},
                {"gamma", 1.30}},
            {"flashing", "ff", "flp", "rev", "fr"}},
        {"gas, choked", replaced(kIecGas, "p2", "p2=200"), {{"state", "阻塞流动"}},
            {{"kv", 62.63912134154595}, {"y", 2.0 / 3}}, {}},
        {"steam", kIecSteam, {{"result", "47.55"}, {"state", "一般流动"}, {"regime", "assumed turbulent"}},
            {{"kv", 47.547265721392876}, {"rho1", 4.296659720062035}, {"gamma", 1.3516890080436472},
                {"mu", 0.018058251604898223}, {"t1", 250}, {"y", 0.8027159612308871}, {"x", 0.4}},
            {"flashing", "ff", "flp"}},
        {"steam, saturated", without(kIecSteam, "t"), {{"result", "43.04"}},
            {{"kv", 43.03716704023454}, {"t1", 179.88563239146663}, {"rho1", 5.145385853182684}}, {"flashing"}},
    };
    for (const auto& row : rows) {
        const Outcome result = run(with({"--details"}, row.args));
        ASSERT_EQ(result.status, 0) << row.name << "\n" << result.err;
        const auto lines = detailLines(result.out);
        ASSERT_GE(lines.size(), 9u) << row.name << "\n" << result.out;
        // The fixed keys first and last, each key once.
        const std::vector<std::string> head = {"result", "kv", "cv", "state"};
        for (std::size_t i = 0; i < head.size(); ++i) EXPECT_EQ(lines[i].first, head[i]) << row.name;
        EXPECT_EQ(lines[lines.size() - 3].first, "iterations") << row.name;
        EXPECT_EQ(lines[lines.size() - 2].first, "equations") << row.name;
        EXPECT_EQ(lines[lines.size() - 1].first, "assumptions") << row.name;
        std::set<std::string> keys;
        for (const auto& [key, value] : lines) {
            EXPECT_TRUE(keys.insert(key).second) << row.name << ": " << key << " twice";
            EXPECT_FALSE(value.empty()) << row.name << ": " << key;
        }
        const auto value = [&lines](const std::string& key) -> std::string {
            for (const auto& line : lines)
                if (line.first == key) return line.second;
            return "(missing)";
        };
        EXPECT_NE(value("regime"), "(missing)") << row.name;
        for (const auto& [key, text] : row.texts) EXPECT_EQ(value(key), text) << row.name << ": " << key;
        for (const auto& [key, expected] : row.numbers) {
            const std::string text = value(key);
            std::size_t used = 0;
            double got = 0;
            ASSERT_NO_THROW(got = std::stod(text, &used)) << row.name << ": " << key << " " << text;
            EXPECT_EQ(used, text.size()) << row.name << ": " << key << " " << text;
            EXPECT_NEAR(got, expected, 1e-9 * std::abs(expected)) << row.name << ": " << key;
        }
        for (const auto& key : row.absent) EXPECT_EQ(value(key), "(missing)") << row.name << ": " << key;
        EXPECT_EQ(value("equations").find("("), 0u) << row.name << ": " << value("equations");
    }
}

TEST_F(Tool, IecAssumptionsSayWhatWasNotGiven) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> words;  // each in the assumptions line
        std::string regime;
    } rows[] = {
        {"liquid without d", without(without(kIecLiquid, "d"), "mu"), {"d"}, "assumed turbulent"},
        {"liquid without mu", without(kIecLiquid, "mu"), {"mu"}, "assumed turbulent"},
        {"liquid without d1 and d2", kIecLiquid, {"d1", "d2"}, "turbulent"},
        {"steam without t", without(kIecSteam, "t"), {"saturated"}, "assumed turbulent"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(with({"--details"}, row.args));
        ASSERT_EQ(result.status, 0) << row.name << "\n" << result.err;
        std::string assumptions, regime;
        for (const auto& [key, value] : detailLines(result.out)) {
            if (key == "assumptions") assumptions = value;
            if (key == "regime") regime = value;
        }
        for (const auto& word : row.words)
            EXPECT_NE(assumptions.find(word), std::string::npos) << row.name << ": " << assumptions;
        EXPECT_EQ(regime, row.regime) << row.name;
    }
}

TEST_F(Tool, IecFlowsAreExactlyOneOfTwo) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string field;
    } rows[] = {
        {"liquid, q and w", with(kIecLiquid, {"w=347544"}), "w"},
        {"liquid, neither", without(kIecLiquid, "q"), "q"},
        {"liquid, both empty", with(replaced(kIecLiquid, "q", "q="), {"w="}), "q"},
        {"gas, qn and w", with(kIecGas, {"w=100"}), "w"},
        {"gas, neither", without(kIecGas, "qn"), "qn"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 1) << row.name;
        EXPECT_EQ(result.out, "") << row.name;
        EXPECT_EQ(result.err.rfind(row.field + ":", 0), 0u) << row.name << ": " << result.err;
        EXPECT_EQ(result.err.substr(result.err.size() - 2), ".\n") << row.name;
    }
}

// Every field of every code, required or not, with every kind of text the
// number syntax rejects, and texts it reads that no sizing can take.
TEST_F(Tool, IecRejectsHostileTextsInEveryFieldNamingTheField) {
    const std::string hostile[] = {
        "x", "\t1", "1,5", "1.2.3", "1 000", "0x10", "inf", "nan", "\"1\"", "1e999", "1e-99999", "--1", "1e5000", "١"};
    const std::vector<std::string>* bases[] = {&kIecLiquid, &kIecGas, &kIecSteam};
    for (const auto* base : bases) {
        const kvcli::IecCode* code = kvcli::findIecCode(base->front());
        ASSERT_NE(code, nullptr);
        for (const iec::Field& field : code->fields) {
            const std::string suffix(field.suffix);
            for (const std::string& text : hostile) {
                std::vector<std::string> args = without(*base, suffix);
                args.push_back(suffix + "=" + text);
                const Outcome result = run(args);
                const std::string name = base->front() + " " + suffix + "=" + text;
                EXPECT_EQ(result.status, 1) << name;
                EXPECT_EQ(result.out, "") << name;
                EXPECT_EQ(result.err.rfind(suffix + ":", 0), 0u) << name << ": " << result.err;
                EXPECT_NE(result.err.find("'" + text + "'"), std::string::npos) << name << ": " << result.err;
            }
            // A required field left out is named too.
            if (field.required) {
                const Outcome result = run(without(*base, suffix));
                EXPECT_EQ(result.status, 1) << base->front() << " without " << suffix;
                EXPECT_EQ(result.err.rfind(suffix + ":", 0), 0u) << suffix << ": " << result.err;
            }
        }
    }
}

TEST_F(Tool, IecValuesNoSizingCanTakeFailWithTheirField) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        std::string field;
    } rows[] = {
        {"no pressure drop", replaced(kIecLiquid, "p2", "p2=680"), "p2"},
        {"reversed pressures", replaced(kIecGas, "p2", "p2=700"), "p2"},
        {"negative flow", replaced(kIecLiquid, "q", "q=-360"), "q"},
        {"zero density", replaced(kIecLiquid, "rho", "rho=0"), "rho"},
        {"fl above one", replaced(kIecLiquid, "fl", "fl=1.5"), "fl"},
        {"gamma of one", replaced(kIecGas, "gamma", "gamma=1"), "gamma"},
        {"below absolute zero", replaced(kIecGas, "t", "t=-300"), "t"},
        {"pipe below valve size", with(kIecLiquid, {"d1=100"}), "d1"},
        {"compressed water", replaced(kIecSteam, "t", "t=100"), "t"},
        {"a tiny pressure that reads as zero", replaced(kIecSteam, "p2", "p2=1e-400"), "p2"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 1) << row.name;
        EXPECT_EQ(result.out, "") << row.name;
        EXPECT_EQ(result.err.rfind(row.field + ":", 0), 0u) << row.name << ": " << result.err;
    }
}

TEST_F(Tool, IecUsageErrorsExit2) {
    const struct {
        std::vector<std::string> args;
        std::string reason;
    } rows[] = {
        {with(kIecLiquid, {"r=1"}), "iec-liquid does not use field 'r'"},
        {with(kIecSteam, {"mu=0.02"}), "iec-steam does not use field 'mu'"},
        {with(kIecGas, {"rn=1"}), "iec-gas does not use field 'rn'"},
        {with(kOlkv, {"w=1"}), "olkv does not use field 'w'"},
        {with(kIecGas, {"M=44"}), "unknown field 'M'"},
        {with(kIecLiquid, {"q=1"}), "field 'q' is given twice"},
        {{"iec-liquid", "p1"}, "argument 'p1' is not of the form SUFFIX=TEXT"},
        {{"iec"}, "unknown calculation code 'iec'"},
        {{"IEC-LIQUID"}, "iec-liquid iec-gas iec-steam"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 2) << joined(row.args);
        EXPECT_EQ(result.out, "") << joined(row.args);
        EXPECT_NE(result.err.find(row.reason), std::string::npos) << joined(row.args) << "\n" << result.err;
    }
}

TEST_F(Tool, IecDecimalSeparatorReadsAndWrites) {
    const std::vector<std::string> comma = {
        "iec-liquid", "p1=680", "p2=220", "q=360,0", "rho=965,4", "pv=70,1", "pc=22120", "fl=0,9"};
    Outcome result = run(with({"--decimal-separator", ","}, comma));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "165,0\n");

    result = run(with(
        {"--decimal-separator", "?", "--details"}, {"iec-steam", "p1=1000", "p2=600", "w=5000", "xt=0?7", "t=250"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find('.'), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("result: 47?55\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("kv: 47?547265"), std::string::npos) << result.out;

    result = run(with({"--decimal-separator", ","}, replaced(comma, "rho", "rho=965.4")));
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("'965.4'"), std::string::npos) << result.err;
}

// The annex's water valve, cavitating, sized here from its flow; with tp
// the noise of that sizing follows.
const std::vector<std::string> kIecNoisyWater = {"iec-liquid", "p1=1000", "p2=650", "w=144000", "rho=997", "pv=2.32",
    "pc=22064", "fl=0.92", "fd=0.42", "d=100", "d2=107.1"};

// LpAe,1m as the library predicts it for kIecNoisyWater's sizing.
std::string noisyWaterLpae(char separator) {
    const iec::LiquidInput in{.p1_kPa = 1000,
        .p2_kPa = 650,
        .w_kgh = 144000,
        .rho_kgm3 = 997,
        .pv_kPa = 2.32,
        .pc_kPa = 22064,
        .fl = 0.92,
        .fd = 0.42,
        .d_mm = 100,
        .d2_mm = 107.1};
    const auto read = [](std::string_view suffix) { return std::string_view(suffix == "tp" ? "3.6" : ""); };
    return noise::levelText(noise::liquidNoise(read, '.', in, iec::sizeLiquid(in))->lpae_dBA, separator);
}

TEST_F(Tool, IecNoiseAddsLpaeToTheDetailsNotToTheResultLine) {
    const Outcome plain = run(kIecNoisyWater);
    ASSERT_EQ(plain.status, 0) << plain.err;
    Outcome result = run(with(kIecNoisyWater, {"tp=3.6"}));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, plain.out);

    // Comma in, comma out, the sizing's details unchanged before the noise's.
    std::vector<std::string> comma;
    for (const std::string& arg : with(kIecNoisyWater, {"tp=3.6"})) {
        std::string text = arg;
        std::replace(text.begin(), text.end(), '.', ',');
        comma.push_back(text);
    }
    const Outcome sizing = run(with({"--decimal-separator", ",", "--details"}, replaced(comma, "tp", "tp=")));
    result = run(with({"--decimal-separator", ",", "--details"}, comma));
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.rfind(sizing.out, 0), 0u) << result.out;
    const std::string lpae = noisyWaterLpae(',');
    EXPECT_NE(lpae.find(','), std::string::npos);
    EXPECT_NE(result.out.find("\nlpae: " + lpae + "\nnoise_regime: cavitating\n"), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("\nnoise_xfz: 0,"), std::string::npos) << result.out;
    EXPECT_EQ(result.out.find('.'), std::string::npos) << result.out;

    // tp without the pipe it is the wall of.
    result = run(with(replaced(kIecNoisyWater, "d2", "d2="), {"tp=3.6"}));
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "d2: the downstream pipe's inner diameter is needed for the noise (tp given).\n");
}

TEST_F(Tool, BatchWithATpColumnAddsAnLpaeColumn) {
    const Outcome result = run({"--batch"},
        "code,p1,p2,q,r,w,rho,pv,pc,fl,fd,d,d2,tp\n"
        "iec-liquid,1000,650,,,144000,997,2.32,22064,0.92,0.42,100,107.1,3.6\n"
        "iec-liquid,1000,650,,,144000,997,2.32,22064,0.92,0.42,100,107.1,\n"
        "iec-liquid,1000,650,,,144000,997,2.32,22064,0.92,0.42,100,,3.6\n"
        "olkv,600,400,25,1,,,,,,,,,\n");
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string sized = "76.80,,一般流动,88.79,";
    EXPECT_EQ(result.out,
        "code,p1,p2,q,r,w,rho,pv,pc,fl,fd,d,d2,tp,result,error,state,cv,lpae\n"
        "iec-liquid,1000,650,,,144000,997,2.32,22064,0.92,0.42,100,107.1,3.6," +
            sized + noisyWaterLpae('.') +
            "\n"
            "iec-liquid,1000,650,,,144000,997,2.32,22064,0.92,0.42,100,107.1,," +
            sized +
            "\n"
            "iec-liquid,1000,650,,,144000,997,2.32,22064,0.92,0.42,100,,3.6,,"
            "d2: the downstream pipe's inner diameter is needed for the noise (tp given).,,,\n"
            "olkv,600,400,25,1,,,,,,,,,,17.68,,,20.44,\n");
}

TEST_F(Tool, BatchAnswersTheEightAndTheStandardsCodesSideBySide) {
    // Columns a code does not read are ignored by it: iec-gas's t is the
    // same column as oqkv's; iec-steam has no rho.
    const Outcome result = run({"--batch"},
        "code,p1,p2,q,r,w,rho,pv,pc,fl,fd,mu,d,qn,rn,t,m,gamma,z,xt,note\n"
        "olkv,600,400,25,1,,,,,,,,,,,,,,,,eight\n"
        "iec-liquid,680,220,360,1,,965.4,70.1,22120,0.9,0.46,0.31472,150,,,,,,,,liquid\n"
        "iec-liquid,680,220,,,347544,965.4,70.1,22120,0.6,,,,,,,,,,,choked by mass\n"
        "iec-gas,680,310,,,,,,,,,,,3800,1.25,159.85,44.01,1.30,0.988,0.60,gas\n"
        "iec-steam,1000,600,,,5000,999,,,,,,,,,250,,,,0.7,steam\n"
        "iec-steam,1000,600,,,5000,,,,,,,,,,,,,,0.7,saturated\n"
        "oqkv,500,400,,,,,,,,,,,190,1.25,20,,,,,eight\n"
        "iec-liquid,680,220,360,,1,965.4,70.1,22120,0.9,,,,,,,,,,,both flows\n"
        "iec-gas,680,310,,,,,,,,,,,3800,,x,44.01,1.30,0.988,0.60,bad t\n"
        "iec-gas,680,310,,,,,,,,,,,3800,,159.85,44.01,1.30,0.988,,no xt\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const auto lines = detailLines(result.out);  // only to count lines
    ASSERT_EQ(lines.size(), 11u) << result.out;

    std::vector<std::vector<std::string>> rows;
    std::istringstream in(result.out);
    for (std::string line; std::getline(in, line);) {
        std::vector<std::string> cells;
        std::string cell;
        bool quoted = false;
        for (const char c : line) {
            if (c == '"')
                quoted = !quoted;
            else if (c == ',' && !quoted)
                cells.push_back(std::exchange(cell, ""));
            else
                cell += c;
        }
        cells.push_back(cell);
        rows.push_back(cells);
    }
    ASSERT_EQ(rows[0].size(), 25u);
    EXPECT_EQ(rows[0][21], "result");
    EXPECT_EQ(rows[0][24], "cv");
    const struct {
        std::string result, state, cv;
    } expected[] = {
        {"17.68", "", "20.44"},
        {"165.0", "一般流动", "190.8"},  // 164.9957480948353 · 1.1561 = 190.752
        {"238.1", "阻塞流动", "275.2"},  // 238.0585642154268 · 1.1561 = 275.220
        {"62.65", "一般流动", "72.43"},  // 62.65206386995215 · 1.1561 = 72.4321
        {"47.55", "一般流动", "54.97"},  // 47.547265721392876 · 1.1561 = 54.9694
        {"43.04", "一般流动", "49.76"},  // 43.03716704023454 · 1.1561 = 49.7553
        {" 3.19", "一般流动", " 3.69"},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& row = rows[i + 1];
        ASSERT_EQ(row.size(), 25u) << i;
        EXPECT_EQ(row[21], expected[i].result) << row[20];
        EXPECT_EQ(row[22], "") << row[20];
        EXPECT_EQ(row[23], expected[i].state) << row[20];
        EXPECT_EQ(row[24], expected[i].cv) << row[20];
    }
    const struct { std::string start, text; } failures[] = {{"w:", ""}, {"t:", "'x'"}, {"xt:", ""}};
    for (std::size_t i = 0; i < std::size(failures); ++i) {
        const auto& row = rows[std::size(expected) + 1 + i];
        ASSERT_EQ(row.size(), 25u) << i;
        EXPECT_EQ(row[21], "") << row[20];
        EXPECT_EQ(row[22].rfind(failures[i].start, 0), 0u) << row[20] << ": " << row[22];
        EXPECT_NE(row[22].find(failures[i].text), std::string::npos) << row[22];
        EXPECT_EQ(row[22].back(), '.') << row[22];
        EXPECT_EQ(row[23], "") << row[20];
        EXPECT_EQ(row[24], "") << row[20];
    }
}

TEST_F(Tool, BatchWritesTheStandardsResultsWithTheDecimalSeparator) {
    const Outcome result = run({"--batch", "--decimal-separator", ","},
        "code,p1,p2,q,rho,pv,pc,fl\n"
        "iec-liquid,680,220,\"360,0\",\"965,4\",\"70,1\",22120,\"0,9\"\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "code,p1,p2,q,rho,pv,pc,fl" + kHeaderOut +
                              "iec-liquid,680,220,\"360,0\",\"965,4\",\"70,1\",22120,\"0,9\","
                              "\"165,0\",,一般流动,\"190,8\"\n");
}

TEST_F(Tool, HelpListsTheStandardsCodesWithTheirFieldsAndUnits) {
    const Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    for (const kvcli::IecCode& code : kvcli::iecCodes()) {
        const auto at = help.out.find("  " + std::string(code.code) + " ");
        ASSERT_NE(at, std::string::npos) << code.code;
        // The code's line, its usage marks "(q|w)" and "[fd ...]" made spaces.
        std::string line = help.out.substr(at, help.out.find('\n', at) - at) + " ";
        for (char& c : line)
            if (std::string_view("()[]|").find(c) != std::string_view::npos) c = ' ';
        for (const iec::Field& field : code.fields) {
            EXPECT_NE(line.find(" " + std::string(field.suffix) + " "), std::string::npos) << line;
            const std::string unit = field.unit.empty() ? "" : " (" + std::string(field.unit) + ")";
            EXPECT_NE(help.out.find(std::string(field.quantity) + unit), std::string::npos)
                << field.suffix << ": " << field.quantity << unit;
        }
    }
    EXPECT_NE(help.out.find("assumptions"), std::string::npos);
    // Every key --details can print is explained, as a word of the help.
    std::string words = help.out;
    for (char& c : words)
        if (c == '\n') c = ' ';
    for (const iec::ResultFactor& factor : iec::kResultFactors)
        EXPECT_NE(words.find(" " + std::string(factor.key) + " "), std::string::npos) << factor.key;
}

TEST_F(Tool, BatchQuotesTheStandardsMessagesThatHoldTheirCells) {
    // The message quotes the cell; commas, quotes, line breaks and a NUL
    // survive as one output cell, escaped as CSV wants.
    const std::string nul(
        "3\0"
        "60",
        4);
    const Outcome result = run({"--batch"},
        "code,p1,p2,q,rho,pv,pc,fl\n"
        "iec-liquid,680,220,\"3,60\",965.4,70.1,22120,0.9\n"
        "iec-liquid,680,220,\"say \"\"360\"\"\",965.4,70.1,22120,0.9\n"
        "iec-liquid,680,220,\"36\r\n0\",965.4,70.1,22120,0.9\n"
        "iec-liquid,680,220," +
            nul +
            ",965.4,70.1,22120,0.9\n"
            "iec-liquid,680,220,360,965.4,70.1,22120,0.9\n");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err, "");
    const std::string tail = ",965.4,70.1,22120,0.9,,";
    const std::string bad = " is not a valid floating point value.";
    EXPECT_EQ(result.out, "code,p1,p2,q,rho,pv,pc,fl" + kHeaderOut + "iec-liquid,680,220,\"3,60\"" + tail +
                              "\"q: '3,60'" + bad + "\",,\n" + "iec-liquid,680,220,\"say \"\"360\"\"\"" + tail +
                              "\"q: 'say \"\"360\"\"'" + bad + "\",,\n" + "iec-liquid,680,220,\"36\r\n0\"" + tail +
                              "\"q: '36\r\n0'" + bad + "\",,\n" + "iec-liquid,680,220," + nul + tail + "q: '" + nul +
                              "'" + bad + ",,\n" +
                              "iec-liquid,680,220,360,965.4,70.1,22120,0.9,165.0,,一般流动,190.8\n");
}

namespace {

// A liquid tag with a valve to be selected and a gas tag of a fluid the
// tables do not know.
constexpr std::string_view kSmallProject = R"({"format": "kvcalc-project", "version": 1, "tags": [
  {"tag": "FV-1", "medium": "liquid", "properties": {"rho": 1000, "pv": 2.3, "pc": 22064},
   "points": [{"name": "max", "p1": 500, "p2": 300, "q": 20}], "valve": {"type": "globe"}},
  {"tag": "PV-2", "medium": "gas", "fluid": "unobtainium",
   "points": [{"name": "max", "p1": 500, "p2": 300, "w": 100, "t": 20}]}]}
)";

TEST_F(Tool, ProjectSizesEveryTagOverTheCatalogueGiven) {
    const fs::path project = file("small.kvproj", std::string(kSmallProject));
    const std::string header =
        "tag,point,medium,fluid,kv,cv,state,regime,type,dn,kvs,opening,velocity,mach,warnings,error\n";
    const std::string unknown =
        "PV-2,,gas,unobtainium,,,,,,,,,,,,\"fluid: the gas table has no \"\"unobtainium\"\".\"\n";
    // Kv 14.1485 at both sizes: the typical catalogue's DN 40 (Kvs 25 ≥ 1.25 Kv;
    // equal-percentage, R 50: 1 + ln(14.1485/25)/ln 50 = 85.4 % of travel), or
    // the one valve of a catalogue of our own, linear: 14.1485/30 = 47.2 %.
    // Velocity 20 m³/h / 3600 / (π · 0.040²/4) = 4.421 m/s.
    const Outcome typical = run({"--project", project.string()});
    EXPECT_EQ(typical.status, 0) << typical.err;
    EXPECT_EQ(typical.out,
        header + "FV-1,max,liquid,,14.15,16.36,一般流动,assumed turbulent,globe,40,25.00,85.4,4.421,,,\n" + unknown);
    const fs::path catalogue = file("own.csv",
        "type,dn,kvs,characteristic,rangeability,fl,xt,fd\n"
        "globe,40,30,linear,,0.9,0.72,0.46\n");
    const Outcome own = run({"--project", project.string(), "--catalogue", catalogue.string()});
    EXPECT_EQ(own.status, 0) << own.err;
    EXPECT_EQ(own.out,
        header + "FV-1,max,liquid,,14.15,16.36,一般流动,assumed turbulent,globe,40,30.00,47.2,4.421,,,\n" + unknown);
}

TEST_F(Tool, ProjectExportsWrittenBesideTheRowsOrRefusedWithExit2) {
    const fs::path project = file("small.kvproj", std::string(kSmallProject));
    const Outcome rows = run({"--project", project.string(), "--decimal-separator", ","});
    const Outcome both = run({"--project", project.string(), "--xlsx", (dir_ / "tags.xlsx").string(), "--export-csv",
        (dir_ / "tags.csv").string(), "--decimal-separator", ","});
    EXPECT_EQ(both.status, 0) << both.err;
    EXPECT_EQ(both.out, rows.out);
    EXPECT_EQ(readFile(dir_ / "tags.xlsx").substr(0, 2), "PK");
    const std::string csv = readFile(dir_ / "tags.csv");
    EXPECT_EQ(csv.substr(0, 3), "\xEF\xBB\xBF");
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 3) << csv;
    EXPECT_NE(csv.find(",\"14,15\","), std::string::npos) << csv;

    // A folder that is not there: the rows are written, the export is not.
    for (const std::string option : {"--xlsx", "--export-csv"}) {
        const fs::path missing = dir_ / "none" / "tags";
        const Outcome refused =
            run({"--project", project.string(), option, missing.string(), "--decimal-separator", ","});
        EXPECT_EQ(refused.status, 2) << option;
        EXPECT_EQ(refused.out, rows.out) << option;
        EXPECT_EQ(refused.err, "kvcalc-cli: cannot write '" + missing.string() + "': No such file or directory\n")
            << option;
    }
}

TEST_F(Tool, ProjectTagsOwnCatalogueFromTheProjectsFolderWinsOverTheOneGiven) {
    // The same liquid service as above: Kv 14.1485 on the one valve of the
    // tag's own catalogue, linear: 14.1485/40 = 35.4 % of travel; the
    // catalogue --catalogue names is the other tags' only.
    file("plant/own.csv",
        "type,dn,kvs,characteristic,rangeability,fl,xt,fd\n"
        "globe,40,40,linear,,0.9,0.72,0.46\n");
    const std::string tag = R"("medium": "liquid", "properties": {"rho": 1000, "pv": 2.3, "pc": 22064},
   "points": [{"name": "max", "p1": 500, "p2": 300, "q": 20}])";
    const fs::path project = file("plant/p.kvproj",
        R"({"format": "kvcalc-project", "version": 1, "tags": [
  {"tag": "FV-1", )" +
            tag + R"(, "valve": {"type": "globe", "catalogue": "own.csv"}},
  {"tag": "FV-2", )" +
            tag + R"(, "valve": {"type": "globe", "catalogue": "missing.csv"}},
  {"tag": "FV-3", )" +
            tag + R"(, "valve": {"type": "globe"}}]}
)");
    const fs::path other = file("other.csv",
        "type,dn,kvs,characteristic,rangeability,fl,xt,fd\n"
        "globe,40,30,linear,,0.9,0.72,0.46\n");
    const Outcome result = run({"--project", project.string(), "--catalogue", other.string()});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out,
        "tag,point,medium,fluid,kv,cv,state,regime,type,dn,kvs,opening,velocity,mach,warnings,error\n"
        "FV-1,max,liquid,,14.15,16.36,一般流动,assumed turbulent,globe,40,40.00,35.4,4.421,,,\n"
        "FV-2,,liquid,,,,,,,,,,,,,valve: catalogue missing.csv: cannot be opened.\n"
        "FV-3,max,liquid,,14.15,16.36,一般流动,assumed turbulent,globe,40,30.00,47.2,4.421,,,\n");
}

TEST_F(Tool, ProjectFilesRefusedExit2NamingFileLineAndColumn) {
    const fs::path good = file("good.kvproj", std::string(kSmallProject));
    const struct {
        std::vector<std::string> args;
        std::string err;
    } rows[] = {
        {{"--project", file("a.kvproj", "{\"format\": \"kvcalc-project\",\n \"version\": 1, \"tags\": 3}").string()},
            "kvcalc-cli: " + (dir_ / "a.kvproj").string() + ": line 2, column 24: tags: must be an array\n"},
        {{"--project", good.string(), "--catalogue",
             file("bad.csv", "type,dn,kvs,characteristic,rangeability,fl,xt,fd\nglobe,40,-3,linear,,0.9,0.72,0.46\n")
                 .string()},
            "kvcalc-cli: bad.csv: line 2, column 3 (kvs): must be above zero (-3)\n"},
    };
    for (const auto& row : rows) {
        const Outcome result = run(row.args);
        EXPECT_EQ(result.status, 2) << joined(row.args);
        EXPECT_EQ(result.out, "") << joined(row.args);
        EXPECT_EQ(result.err, row.err) << joined(row.args);
    }
    for (const auto& args : std::vector<std::vector<std::string>>{{"--catalogue", good.string(), "olkv"},
             {"--project", good.string(), "--batch"}, {"--project", good.string(), "--details"},
             {"--xlsx", "tags.xlsx", "olkv"}, {"--batch", "--export-csv", "tags.csv"}}) {
        const Outcome result = run(args);
        EXPECT_EQ(result.status, 2) << joined(args);
        EXPECT_NE(result.err.find("Usage:"), std::string::npos) << joined(args);
    }
}

}  // namespace

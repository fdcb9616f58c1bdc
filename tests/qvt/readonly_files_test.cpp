// Label files that the program may only read: a read-only data file or index, a write-protected
// disk, and a file that another program is changing. The whole program runs from a key script,
// in two processes where two programs share a file; the files are checked byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "platform/headless.h"
#include "qvt/app/startup.h"
#include "qvt/labels/checklabelfile.h"
#include "records_fixture.h"

namespace {

namespace keys = pc::keys;
using qvttest::ReadShipped;

constexpr int kNotPossible = 3, kReadOnlyFile = 5, kInUse = 37, kWriteProtected = 39;

// One step of the user's: keys typed, then special keys; what the screen shows once the program
// has done it: message n on the message line (-1: not looked at) and the first label line.
struct Step {
  std::string typed;
  int message = -1;
  std::vector<pc::kbd::KeyEvent> then = {};
  const char* first_line = nullptr;
};

class ReadOnlyFiles : public qvttest::OwnDriveTest {
 protected:
  void SetUp() override {
    OwnDriveTest::SetUp();
    for (const char* name : {"QVT.CFG", "QVT44.DIC", "ADDRESS.LBL", "ADDRESS.IDX"})
      WriteFile(std::string("QVT/") + name, ReadShipped(name));
    ASSERT_FALSE(ReadFile("QVT/ADDRESS.LBL").empty()) << "the shipped files are built into data/";
    NewScript();
  }
  void TearDown() override {
    pc::kbd::SetKeyHook({});
    std::filesystem::remove_all(drive_d());
    OwnDriveTest::TearDown();
  }
  std::filesystem::path drive_d() const { return drive_c.string() + "-d"; }

  // A fresh script; the hook notes the screen as each key comes and runs what waits for it.
  void NewScript() {
    script = &pc::UseHeadless();
    keys_taken = 0;
    seen.clear();
    at_key.clear();
    pc::kbd::SetKeyHook([this](const pc::kbd::KeyEvent&) {
      std::string line = qvt::FieldValues[8];
      line.erase(line.find_last_not_of(' ') + 1);
      seen.push_back({qvttest::ScreenText(3, 30, 50), line});
      if (auto action = at_key.find(++keys_taken); action != at_key.end()) action->second();
      return false;
    });
  }
  // Types the steps, each once the program has done the one before; the number of the first
  // key of every step, counted from 1, and one past the last.
  std::vector<int> Type(const std::vector<Step>& steps) {
    std::vector<int> starts;
    int count = 0;
    for (const Step& s : steps) {
      starts.push_back(count + 1);
      script->Pause(1).Type(s.typed);
      for (const pc::kbd::KeyEvent& key : s.then) script->Key(key);
      count += int(s.typed.size() + s.then.size());
    }
    starts.push_back(count + 1);
    return starts;
  }
  // What the steps left on the screen, as the next step began.
  void ExpectShown(const std::vector<Step>& steps, const std::vector<int>& starts) {
    for (size_t i = 0; i + 1 < steps.size(); ++i) {
      const size_t at = size_t(starts[i + 1] - 1);
      ASSERT_LT(at, seen.size()) << "the program ended before step " << i + 2;
      SCOPED_TRACE("after step " + std::to_string(i + 1) + ", \"" + steps[i].typed + "\"");
      if (steps[i].message >= 0) {
        EXPECT_EQ(seen[at].message, qvt::MsgText[size_t(steps[i].message)]);
      }
      if (steps[i].first_line) {
        EXPECT_EQ(seen[at].first_line, steps[i].first_line);
      }
    }
  }
  // The program from its start to its end; the exit code, -1 when the script ran out first.
  static int RunProgram() {
    try {
      qvt::QvtMain();
    } catch (const pc::ProgramExit& e) {
      return e.code;
    } catch (const pc::ScriptExhausted&) {
    }
    return -1;
  }
  // Makes the configuration name the file to start with.
  void StartWith(const std::string& name) {
    std::string config = ReadFile("QVT/QVT.CFG");
    std::string field = name;
    field.resize(55, ' ');
    config.replace(1, 55, field);
    WriteFile("QVT/QVT.CFG", config);
  }
  // The records of a label file through its index: key, "*" when marked, and the first line.
  static std::vector<std::string> Records(std::string filespec) {
    std::vector<std::string> out;
    if (qvt::CheckLabelFile(filespec, qvt::kOpenLabelFile) != 0 || !qvt::LoadIndex()) return out;
    for (int16_t n = 1; n <= qvt::RecordCount; ++n) {
      qvt::ReadRecord(n);
      std::string line = qvt::FieldValues[8];
      line.erase(line.find_last_not_of(' ') + 1);
      out.push_back(qvt::IndexKeys[size_t(n)] + (qvt::IndexAddresses[size_t(n)] < 0 ? "*|" : "|") +
                    line);
    }
    qvt::CloseAllSlots();
    return out;
  }
  // The entries of a host directory with their bytes, but for the clipboard the program saves
  // as it ends.
  static std::map<std::string, std::string> Files(const std::filesystem::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
      if (entry.path().filename() == "QVT.SAV") continue;
      std::ifstream in(entry.path(), std::ios::binary);
      files[entry.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return files;
  }

  struct Seen {
    std::string message, first_line;
  };
  pc::Headless* script = nullptr;
  int keys_taken = 0;
  std::vector<Seen> seen;
  std::map<int, std::function<void()>> at_key;
};

// Every command that would change the file says why it may not before anything is typed or
// written; stepping and the search work as ever, and the program never ends on the file.
TEST_F(ReadOnlyFiles, AFileThatMayNotBeWrittenIsShownAndEveryChangeIsRefused) {
  struct Case {
    const char* what;
    const char* read_only;  // the file made read-only, in C:\QVT
    bool on_protected_disk;
    int reason;
  } cases[] = {
      {"a read-only data file", "ADDRESS.LBL", false, kReadOnlyFile},
      {"a read-only index", "ADDRESS.IDX", false, kReadOnlyFile},
      {"a write-protected disk", nullptr, true, kWriteProtected},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    std::filesystem::path dir = Host("QVT");
    if (c.read_only) chmod(Host(std::string("QVT/") + c.read_only).c_str(), 0444);
    if (c.on_protected_disk) {
      dir = drive_d();
      std::filesystem::create_directories(dir);
      for (const char* name : {"ADDRESS.LBL", "ADDRESS.IDX"})
        std::filesystem::rename(Host(std::string("QVT/") + name), dir / name);
      pc::Machine().drives['D'] = {dir.string(), true};
      StartWith("D:\\ADDRESS");
    }
    const auto before = Files(dir);
    const std::vector<Step> steps = {
        {"l\r", c.reason, {}, "Mrs Helen Adams"},  // the record screen opens saying why
        {"n\r", -1, {}, "Mr Thomas Baker"},
        {"x", kNotPossible},
        {"a\r", c.reason},
        {"x", kNotPossible},
        {"e\r", c.reason},
        {"x", kNotPossible},
        {"m\r", c.reason},
        {"x", kNotPossible},
        {"d\r", c.reason},
        {"x", kNotPossible},
        {"s\r", c.reason},
        // Found as it is typed; in the list of keys, T would mark BROWN.
        {"f\r"},
        {"bro", -1, {keys::F(2), keys::F(6)}},
        {"t", c.reason},
        {"", -1, {keys::kEsc, keys::kEsc}, "Dr Alice Brown"},
        {"r\r"},
        {"x", kNotPossible},
        {"c\r"},  // compact
        {"y\r", c.reason},
        {"q\r"},
    };
    const std::vector<int> starts = Type(steps);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(script->ScriptDone());
    ExpectShown(steps, starts);
    EXPECT_EQ(Files(dir), before);
  }
}

// A file that may not be written is opened all the same, to be read: it brings its format, and
// its first label shows.
TEST_F(ReadOnlyFiles, AFileThatMayNotBeWrittenCanBeOpened) {
  struct Case {
    const char* typed;
    int reason;
    const char* first_line;
  } cases[] = {
      {"D:ADDRESS", kWriteProtected, "Mrs Helen Adams"},
      {"CLUB", kReadOnlyFile, "Mr Neil Anderson"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    SetUp();
    std::filesystem::create_directories(drive_d());
    for (const char* name : {"ADDRESS.LBL", "ADDRESS.IDX"})
      std::filesystem::copy_file(Host(std::string("QVT/") + name), drive_d() / name,
                                 std::filesystem::copy_options::overwrite_existing);
    pc::Machine().drives['D'] = {drive_d().string(), true};
    for (const char* name : {"CLUB.LBL", "CLUB.IDX"})
      WriteFile(std::string("QVT/") + name, ReadShipped(name));
    chmod(Host("QVT/CLUB.LBL").c_str(), 0444);
    const std::vector<Step> steps = {
        {"o\r"},  // open
        {c.typed, -1, {keys::kCtrlEnter}},
        {"n\r"},  // not recorded as the file to start with
        {"l\r", c.reason, {}, c.first_line},
        {"r\r"},
        {"q\r"},
    };
    const std::vector<int> starts = Type(steps);
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(script->ScriptDone());
    ExpectShown(steps, starts);
    EXPECT_EQ(qvt::FieldValues[2], c.reason == kReadOnlyFile ? "40" : "36") << "its label width";
  }
}

// Another program on the same machine: a child process on the same files that stops where its
// script says, tells this process, and goes on when this process lets it.
class OtherProgram {
 public:
  OtherProgram() {
    EXPECT_EQ(pipe(ready_), 0);
    EXPECT_EQ(pipe(go_), 0);
  }
  ~OtherProgram() {
    close(ready_[0]);
    close(go_[1]);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  // Runs main in the child, whose exit code is main's; true once the child has paused.
  bool Start(const std::function<int()>& main) {
    pid_ = fork();
    if (pid_ == 0) {
      close(ready_[0]);
      close(go_[1]);
      _exit(main());
    }
    close(ready_[1]);
    close(go_[0]);
    char c;
    return read(ready_[0], &c, 1) == 1;
  }
  // In the child: tells the parent it has paused and waits until it may go on.
  void Pause() {
    char c = 'p';
    if (write(ready_[1], &c, 1) != 1 || read(go_[0], &c, 1) != 1) _exit(4);
  }
  // Lets the child go on and waits for its end; its exit code.
  int Finish() {
    char c = 'g';
    EXPECT_EQ(write(go_[1], &c, 1), 1);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  int ready_[2] = {-1, -1}, go_[2] = {-1, -1};
  pid_t pid_ = -1;
};

class TwoPrograms : public ReadOnlyFiles {
 protected:
  // Starts the other program, which pauses before step pause_at of its steps, and waits until
  // it is there. It ends with 0 when its program did after the whole script.
  void StartOther(const std::vector<Step>& steps, size_t pause_at) {
    ASSERT_TRUE(other.Start([&] {
      NewScript();
      const std::vector<int> starts = Type(steps);
      at_key[starts[pause_at]] = [this] { other.Pause(); };
      return RunProgram() == 0 && script->ScriptDone() ? 0 : 1;
    }));
  }
  OtherProgram other;
};

// Each program adds a label and leaves. The first to open the file has it; the second only
// sees it until the first has let go, and then has it with the first one's label in it.
TEST_F(TwoPrograms, ASecondProgramOnTheFileOnlyLooksUntilTheFirstHasLetGo) {
  // The other program adds Anders and waits on its record screen before it leaves.
  StartOther({{"l\r"},
              {"a\r"},
              {"Alpha Anders", -1, {keys::kEsc}},
              {"s\r"},
              {"\r"},  // the key: the last word
              {"y\r"},
              {"r\r"},
              {"q\r"}},
             6);
  const std::vector<Step> steps = {
      {"l\r", kInUse, {}, "Mrs Helen Adams"},
      {"x", kNotPossible},
      {"a\r", kInUse},
      {"Bravo Brink", -1, {keys::kEsc}},
      {"s\r", kInUse},
      {"\r", kInUse},
      {"y\r", kInUse},
      {"r\r"},  // the other program leaves and ends before this one leaves
      {"l\r", 0},
      {"m\r"},
      {"t\r"},  // marks ADAMS
      {"r\r"},
      {"q\r"},
  };
  const std::vector<int> starts = Type(steps);
  at_key[starts[7]] = [this] { EXPECT_EQ(other.Finish(), 0) << "the other program"; };
  EXPECT_EQ(RunProgram(), 0);
  EXPECT_TRUE(script->ScriptDone());
  ExpectShown(steps, starts);
  const std::vector<std::string> records = Records("C:\\QVT\\ADDRESS");
  ASSERT_FALSE(records.empty());
  EXPECT_EQ(records.front(), "ADAMS*|Mrs Helen Adams");
  EXPECT_EQ(std::count(records.begin(), records.end(), "Anders|Alpha Anders"), 1);
  EXPECT_EQ(ReadFile("QVT/ADDRESS.LBL").find("Bravo"), std::string::npos);
}

// One program has the file on its record screen; the other's compact is refused, so the first
// one's index still fits the data file when it marks a label and leaves.
TEST_F(TwoPrograms, ACompactWhileAnotherProgramHasTheFileIsRefused) {
  // A file whose first copy is an old one: compacting it moves every label.
  std::string data = ".LAB1143607020202010011210201ENG\r\n", index;
  for (const auto& [status, line, key] :
       {std::tuple{'U', "Bob Old", ""}, std::tuple{'A', "Ann New", "ANN"},
        std::tuple{'A', "Bob New", "BOB"}}) {
    data += std::string(".@") + status + "0736000000\r\n";
    const std::string address = std::to_string(data.size() + 1);
    data += std::string(line) + "\r\n\r\n\r\n\r\n\r\n\r\n\r\n";
    if (*key) index += std::string("\"") + key + "\", " + address + " \r\n";
  }
  WriteFile("QVT/ADDRESS.LBL", data);
  WriteFile("QVT/ADDRESS.IDX", ".LAB114002001000000000\r\n" + index);

  // The other program opens the file and waits before it marks ANN.
  StartOther({{"l\r"}, {"m\r"}, {"t\r"}, {"r\r"}, {"q\r"}}, 1);
  const std::vector<Step> steps = {{"x", kNotPossible}, {"c\r"}, {"y\r", kInUse}, {"q\r"}};
  const std::vector<int> starts = Type(steps);
  EXPECT_EQ(RunProgram(), 0);
  ExpectShown(steps, starts);
  EXPECT_EQ(other.Finish(), 0) << "the other program";
  EXPECT_EQ(ReadFile("QVT/ADDRESS.LBL"), data);
  EXPECT_EQ(Records("C:\\QVT\\ADDRESS"), (std::vector<std::string>{"ANN*|Ann New", "BOB|Bob New"}));
}

}  // namespace

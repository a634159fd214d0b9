// The program itself, run as a child process: a database that cannot be
// opened ends the start with status 1 and the two messages; without a
// display it says how to start instead of aborting; a second start on a data
// folder in use is refused, naming the folder; a failed copy of the older
// per-user folder ends the start without making a store and is tried again.
#include <gtest/gtest.h>


#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

#include <fstream>
#include <iterator>
#include <regex>
#include <thread>

#include "support/files.hpp"
#include "support/temp_dir.hpp"

namespace fs = std::filesystem;

namespace {

struct Outcome {
  int status = -1;
  std::string out, err;
};

Outcome RunProgram(const fs::path& exe, const QProcessEnvironment& env) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(QString::fromStdString(exe.string()), {});
  Outcome o;
  if (!p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return o;
  }
  o.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
  o.out = p.readAllStandardOutput().toStdString();
  o.err = p.readAllStandardError().toStdString();
  return o;
}

std::string ReadText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The program placed in a folder of its own (a hard link where it can be),
// since it takes its data root from where it lives.
fs::path Install(const fs::path& dir) {
  fs::create_directories(dir);
  const fs::path exe = dir / "zorvet";
  std::error_code ec;
  fs::create_hard_link(ZORVET_BINARY, exe, ec);
  if (ec) fs::copy_file(ZORVET_BINARY, exe, fs::copy_options::overwrite_existing);
  return exe;
}

std::string LogText(const fs::path& log_dir) {
  std::string text;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(log_dir, ec)) text += ReadText(e.path());
  return text;
}

// Waits until the program's start line is in the log (it then holds the folder).
bool WaitForStartLine(const fs::path& log_dir, QProcess& p) {
  for (int i = 0; i < 600 && p.state() == QProcess::Running; ++i) {
    if (LogText(log_dir).find("başlatıldı") != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return LogText(log_dir).find("başlatıldı") != std::string::npos;
}

}  // namespace

TEST(Startup, UnopenableDatabaseEndsWithStatusOneAndBothMessages) {
  zorvet::testing::TempDir scratch("zorvet-startup");
  // Under a protected folder with APPDATA set, the data root is APPDATA/Zorvet.
  const fs::path exe = Install(scratch / "Program Files" / "Zorvet");
  const fs::path root = scratch / "appdata" / "Zorvet";
  fs::create_directories(root / "data" / "brevol.db" / "not-a-file");

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");
  env.insert("APPDATA", QString::fromStdString((scratch / "appdata").string()));
  Outcome o = RunProgram(exe, env);

  EXPECT_EQ(o.status, 1) << o.err;
  const std::string prefix = "Zorvet başlatılamadı: ";
  ASSERT_EQ(o.err.rfind(prefix, 0), 0u) << o.err;
  ASSERT_EQ(o.err.back(), '\n');
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  const std::string reason = o.err.substr(prefix.size(), o.err.size() - prefix.size() - 1);
  EXPECT_EQ(reason.rfind("veritabanı", 0), 0u) << reason;

  // The process log got the line in the month's file, with the date prefix.
  fs::path log;
  for (const auto& e : fs::directory_iterator(root / "logs")) log = e.path();
  ASSERT_FALSE(log.empty());
  EXPECT_TRUE(std::regex_match(log.filename().string(), std::regex(R"(zorvet_\d{4}-\d{2}\.log)")));
  const std::string text = ReadText(log);
  // SQLite's own words come first, in the log alone; then our line.
  EXPECT_TRUE(std::regex_match(
      text, std::regex(R"((\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} SQLite: [^\n]*\n)+)"
                       R"(\d{4}/\d{2}/\d{2} \d{2}:\d{2}:\d{2} Veritabanı açılamadı: )" +
                       std::regex_replace(reason, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") + "\n")))
      << text;
  EXPECT_EQ(reason.find("unable to open"), std::string::npos) << reason;
  // The folders were made; no start line was written, no window shown.
  for (const char* name : {"exports", "updates", "history_reports", "tickets"})
    EXPECT_TRUE(fs::is_directory(root / name)) << name;
  EXPECT_EQ(text.find("başlatıldı"), std::string::npos);
}

TEST(Startup, WithoutADisplayOneLineSaysHowToStart) {
  zorvet::testing::TempDir scratch("zorvet-startup");
  const fs::path exe = Install(scratch / "bin");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.remove("QT_QPA_PLATFORM");
  env.remove("DISPLAY");
  env.remove("WAYLAND_DISPLAY");
  Outcome o = RunProgram(exe, env);
  EXPECT_EQ(o.status, 1);
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
  EXPECT_NE(o.err.find("`xvfb-run -a make run`"), std::string::npos) << o.err;
  // Nothing was set up: the check comes before the folders.
  EXPECT_FALSE(fs::exists(scratch / "bin" / "data"));
}

TEST(Startup, ASecondStartOnTheSameDataFolderIsRefusedNamingTheFolder) {
  zorvet::testing::TempDir scratch("zorvet-startup");
  const fs::path exe = Install(scratch / "bin");
  const fs::path root = fs::canonical(scratch / "bin");
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");

  QProcess first;
  first.setProcessEnvironment(env);
  first.start(QString::fromStdString(exe.string()), {});
  ASSERT_TRUE(first.waitForStarted(10000));
  // It holds the folder once its start line is in the log.
  auto started = [&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(root / "logs", ec))
      if (ReadText(e.path()).find("başlatıldı") != std::string::npos) return true;
    return false;
  };
  for (int i = 0; i < 600 && !started() && first.state() == QProcess::Running; ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  ASSERT_TRUE(started()) << first.readAllStandardError().toStdString();

  Outcome second = RunProgram(exe, env);
  EXPECT_EQ(second.status, 1);
  EXPECT_EQ(second.err, "Zorvet başlatılamadı: Zorvet zaten çalışıyor: " + root.string() +
                            " veri klasörünü başka bir Zorvet penceresi kullanıyor. Açık olan pencereye dönün; onu "
                            "kapattıktan sonra yeniden başlatabilirsiniz.\n");
  EXPECT_EQ(first.state(), QProcess::Running);  // the first one goes on undisturbed
  first.kill();
  first.waitForFinished(10000);
}

TEST(Startup, AFailedLegacyCopyEndsBeforeAnyStoreAndTheNextStartCopiesIt) {
#ifdef _WIN32
  GTEST_SKIP() << "no file here that cannot be read";
#else
  zorvet::testing::TempDir scratch("zorvet-startup");
  const fs::path exe = Install(scratch / "Program Files" / "Zorvet");
  const fs::path appdata = scratch / "appdata";
  const fs::path legacy = appdata / "Brevol";
  const fs::path root = appdata / "Zorvet";
  fs::create_directories(legacy / "data");
  std::ofstream(legacy / "data" / "notlar.txt", std::ios::binary) << "eski";
  const fs::path unreadable = legacy / "data" / "kilit";
  ASSERT_TRUE(zorvet::testing::MakeUnreadableFile(unreadable));

  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("QT_QPA_PLATFORM", "offscreen");  // nobody answers: the start ends
  env.insert("APPDATA", QString::fromStdString(appdata.string()));
  Outcome ended = RunProgram(exe, env);
  EXPECT_EQ(ended.status, 1) << ended.err;
  EXPECT_EQ(ended.err, "Zorvet başlatılamadı: eski kullanıcı verileri kopyalanamadı: " + legacy.string() + "\n");
  const std::string log = LogText(root / "logs");
  EXPECT_NE(log.find("Eski kullanıcı verileri kopyalanamadı: \"data\" kopyalanamadı: "), std::string::npos) << log;
  EXPECT_NE(log.find(unreadable.string()), std::string::npos) << log;
  EXPECT_EQ(log.find("başlatıldı"), std::string::npos) << log;
  EXPECT_FALSE(fs::exists(root / "data"));
  EXPECT_TRUE(fs::exists(legacy / "data" / "notlar.txt"));

  fs::remove(unreadable);
  QProcess second;
  second.setProcessEnvironment(env);
  second.start(QString::fromStdString(exe.string()), {});
  ASSERT_TRUE(second.waitForStarted(10000));
  EXPECT_TRUE(WaitForStartLine(root / "logs", second)) << second.readAllStandardError().toStdString();
  EXPECT_EQ(ReadText(root / "data" / "notlar.txt"), "eski");
  EXPECT_TRUE(fs::exists(root / "data" / "brevol.db"));
  second.kill();
  second.waitForFinished(10000);
#endif
}

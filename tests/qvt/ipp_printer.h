// An IPP Everywhere printer for one test: ippeveprinter (Debian's cups-ipp-utils) on a port
// of the loopback, with its own spool folder, keeping every document it receives there. Its
// default paper is its own, US Letter. It will not start without a DNS-SD client, so it gets
// a message bus of its own to find none on (a private dbus-daemon, as the system bus); it
// advertises nothing. Stopped and removed with the object.
#pragma once

#include <arpa/inet.h>
#include <cups/cups.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace qvttest {

class IppPrinter {
 public:
  static constexpr const char* kPrinter = "/usr/sbin/ippeveprinter";
  static constexpr const char* kBus = "/usr/bin/dbus-daemon";

  static bool Available() { return ::access(kPrinter, X_OK) == 0 && ::access(kBus, X_OK) == 0; }

  explicit IppPrinter(const std::filesystem::path& dir) : dir_(dir) {
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "spool");
    std::ofstream(dir_ / "bus.conf")
        << "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
           " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
           "<busconfig>\n  <type>system</type>\n"
        << "  <listen>unix:path=" << BusSocket() << "</listen>\n"
        << "  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
           "    <allow user=\"*\"/>\n    <allow own=\"*\"/>\n"
           "    <allow send_destination=\"*\"/>\n    <allow receive_sender=\"*\"/>\n"
           "  </policy>\n</busconfig>\n";
  }
  ~IppPrinter() {
    End(printer_);
    End(bus_);
    std::filesystem::remove_all(dir_);
  }

  // Starts the bus and the printer and waits up to ten seconds until the printer takes
  // connections; false when it does not.
  bool Start() {
    const std::string conf = "--config-file=" + (dir_ / "bus.conf").string();
    bus_ = Spawn({kBus, conf, "--nofork", "--nopidfile"}, {});
    if (bus_ <= 0 || !WaitFor([this] { return Connects(BusAddress()); })) return false;
    port_ = FreePort();
    // -r off: no DNS-SD subtypes, nothing to advertise; -n localhost: listeners on both
    // loopback addresses (a name of one family alone is refused); -c: the job is done once
    // the command has seen the document, at once instead of after a printing time.
    printer_ = Spawn(
        {kPrinter, "-r", "off", "-n", "localhost", "-p", std::to_string(port_), "-d",
         (dir_ / "spool").string(), "-k", "-f", "application/pdf", "-c", "/bin/true", "Office"},
        {"DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + BusSocket()});
    return printer_ > 0 && WaitFor([this] { return Connects(Loopback(port_)); });
  }

  // What the bus and the printer have said, to show why one did not come up.
  std::string Log() const {
    std::ifstream in(dir_ / "log");
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  std::string Uri() const { return "ipp://127.0.0.1:" + std::to_string(port_) + "/ipp/print"; }

  // The documents the printer has kept, in the order it received them, once count jobs are
  // complete (or after thirty seconds), and a moment more for any that should not come.
  std::vector<std::filesystem::path> Documents(size_t count) {
    for (int i = 0; i < 300 && CompletedJobs() < count; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    std::vector<std::pair<int, std::filesystem::path>> kept;
    for (const auto& entry : std::filesystem::directory_iterator(dir_ / "spool"))
      if (entry.path().extension() == ".pdf")  // beside each, the command's empty output
        kept.emplace_back(std::stoi(entry.path().filename().string()), entry.path());
    std::sort(kept.begin(), kept.end());
    std::vector<std::filesystem::path> documents;
    for (const auto& [job, path] : kept) documents.push_back(path);
    return documents;
  }

  // The printer's own default paper, as it tells a client that asks (its PWG name).
  std::string DefaultMedia() const {
    std::string media;
    Ask(IPP_OP_GET_PRINTER_ATTRIBUTES, "media-default", [&](ipp_t* answer) {
      if (ipp_attribute_t* a = ippFindAttribute(answer, "media-default", IPP_TAG_KEYWORD))
        media = ippGetString(a, 0, nullptr);
    });
    return media;
  }

 private:
  static sockaddr_in Loopback(int port) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(uint16_t(port));
    return addr;
  }
  sockaddr_un BusAddress() const {
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", BusSocket().c_str());
    return addr;
  }
  std::string BusSocket() const { return (dir_ / "bus.sock").string(); }

  template <typename Address>
  static bool Connects(const Address& addr) {
    const int fd =
        ::socket(reinterpret_cast<const sockaddr&>(addr).sa_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
  }
  template <typename Test>
  static bool WaitFor(Test ready) {
    for (int i = 0; i < 100; ++i) {
      if (ready()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return false;
  }
  // A port of the loopback that nothing listens on now.
  static int FreePort() {
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr = Loopback(0);
    socklen_t length = sizeof addr;
    ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length);
    ::close(fd);
    return ntohs(addr.sin_port);
  }

  // Starts a program with its output in the folder's log and the environment extended.
  pid_t Spawn(const std::vector<std::string>& command, const std::vector<std::string>& extra) {
    std::vector<char*> argv, envp;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    for (char** e = environ; *e; ++e) envp.push_back(*e);
    for (const std::string& e : extra) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string log = (dir_ / "log").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = 0;
    const int failed = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed == 0 ? pid : 0;
  }
  static void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    ::waitpid(pid, nullptr, 0);
    pid = 0;
  }

  // Sends the printer one request asking for one attribute and hands its answer to read.
  template <typename Read>
  void Ask(ipp_op_t operation, const char* attribute, Read read) const {
    http_t* http =
        httpConnect2("127.0.0.1", port_, nullptr, AF_INET, HTTP_ENCRYPTION_NEVER, 1, 5000, nullptr);
    if (!http) return;
    ipp_t* request = ippNewRequest(operation);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, Uri().c_str());
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 attribute);
    if (operation == IPP_OP_GET_JOBS)
      ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "completed");
    if (ipp_t* answer = cupsDoRequest(http, request, "/ipp/print")) {
      read(answer);
      ippDelete(answer);
    }
    httpClose(http);
  }
  size_t CompletedJobs() const {
    size_t jobs = 0;
    Ask(IPP_OP_GET_JOBS, "job-id", [&](ipp_t* answer) {
      for (ipp_attribute_t* a = ippFirstAttribute(answer); a; a = ippNextAttribute(answer))
        if (ippGetName(a) && std::string(ippGetName(a)) == "job-id") ++jobs;
    });
    return jobs;
  }

  std::filesystem::path dir_;
  pid_t bus_ = 0, printer_ = 0;
  int port_ = 0;
};

}  // namespace qvttest

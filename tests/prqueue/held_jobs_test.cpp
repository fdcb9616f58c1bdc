// The real PRQUEUE on a machine whose LPT1 is a real CUPS queue: a job held for the server by
// an earlier program goes to it when PRQUEUE starts, before the file PRQUEUE is given.
#include "platform/machine.h"
#include "platform/printer_cups.h"
#include "tests/prqueue/queue_fixture.h"
#include "tests/qvt/cups_server.h"

namespace queuetest {
namespace {

TEST_F(QueueMachine, AHeldJobGoesWhenPrqueueStartsAndItsFileBehindIt) {
  if (!qvttest::CupsServer::Available()) GTEST_SKIP() << "needs cupsd (Debian cups) and root";
  qvttest::CupsServer server(home.string() + "-cups");
  ASSERT_TRUE(server.Start());
  ASSERT_TRUE(server.AddQueue("LABELS"));
  WriteProfile("lpt1 = cups:LABELS\n");
  pc::BootForTest();
  pc::Machine().home = home.string();
  server.Stop();
  ASSERT_TRUE(pc::printer::CupsEndJob("LABELS", "held job\r\n", nullptr));
  ASSERT_TRUE(server.Start());

  Write("c/QVT/FILE.TXT", "queued file\r\n");
  EXPECT_EQ(Prqueue({"file.txt"}).rfind("PRQUEUE  Background printing", 0), 0u);
  EXPECT_EQ(server.Jobs(2), (std::vector<std::string>{"held job\r\n", "queued file\r\n"}));
}

}  // namespace
}  // namespace queuetest

// Sends between threads: nested sends in both directions, sends to a thread whose queue
// goes away, senders without a queue, broadcasts.
#include <atomic>
#include <map>

#include "messages_fixture.h"

using namespace msgtest;

namespace {

constexpr ULONG WM_PING = WM_USER + 1;  // mp1: hops left; answers hops + 1
constexpr ULONG WM_BOTH = WM_USER + 2;  // sends WM_PING (0) to the partner window

struct PingPong {
  std::atomic<HWND> partner[2] = {NULLHANDLE, NULLHANDLE};  // the window of each side
  std::thread::id owner[2];
  std::atomic<int> wrongThread{0};
  std::atomic<int> notInSend{0};
  std::atomic<int> bothDone{0};

  Handler For(int side) {
    return [this, side](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> MRESULT {
      if (std::this_thread::get_id() != owner[side]) ++wrongThread;
      if (msg == WM_PING) {
        if (!WinInSendMsg(0)) ++notInSend;
        ULONG hops = LONGFROMMP(mp1);
        if (hops == 0) return MRFROMLONG(1);
        ULONG below = LONGFROMMR(WinSendMsg(partner[1 - side], WM_PING, MPFROMLONG(hops - 1), 0));
        return MRFROMLONG(below + 1);
      }
      if (msg == WM_BOTH) {
        MRESULT result = WinSendMsg(partner[1 - side], WM_PING, MPFROMLONG(0), 0);
        ++bothDone;
        return result;
      }
      return WinDefWindowProc(hwnd, msg, mp1, mp2);
    };
  }
};

TEST(MessagesSend, NestedSendsInBothDirectionsDoNotDeadlock) {
  ThreadQueue queue;
  PingPong pp;
  pp.owner[0] = std::this_thread::get_id();
  HWND mine = MakeWindow(pp.For(0));
  ASSERT_NE(mine, NULLHANDLE);
  {
    GuiThread other;
    other.Run([&] {
      pp.owner[1] = std::this_thread::get_id();
      SetHandler(other.hwnd(), pp.For(1));
    });
    pp.partner[0] = mine;
    pp.partner[1] = other.hwnd();

    // Eleven hops: this thread, the other and back, each waiting in its own send.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(other.hwnd(), WM_PING, MPFROMLONG(10), 0)), 11u);

    // Both threads send to each other at the same moment, many times over.
    for (int round = 0; round < 200; ++round) {
      WinPostMsg(other.hwnd(), WM_BOTH, 0, 0);
      EXPECT_EQ(LONGFROMMR(WinSendMsg(other.hwnd(), WM_PING, MPFROMLONG(1), 0)), 2u);
    }
    // The posted halves run after the sends; this thread answers them until all are done.
    EXPECT_TRUE(WaitUntil([&] {
      QMSG qmsg;
      while (WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
        WinDispatchMsg(queue.hab(), &qmsg);
      return pp.bothDone.load() == 200;
    }));
  }
  // A send to a window of the own thread is a plain call, not a send from another thread.
  EXPECT_EQ(LONGFROMMR(WinSendMsg(mine, WM_PING, MPFROMLONG(0), 0)), 1u);
  EXPECT_EQ(pp.wrongThread.load(), 0);
  EXPECT_EQ(pp.notInSend.load(), 1);
  WinDestroyWindow(mine);
}

TEST(MessagesSend, SenderWithoutQueueGetsTheAnswer) {
  GuiThread gui([](HWND, ULONG msg, MPARAM mp1, MPARAM) -> MRESULT {
    return msg == WM_PING ? MRFROMLONG(LONGFROMMP(mp1) * 2) : nullptr;
  });
  std::atomic<ULONG> sum{0};
  std::vector<std::thread> senders;
  for (ULONG i = 1; i <= 4; ++i)
    senders.emplace_back([&, i] {
      for (int n = 0; n < 100; ++n)
        sum += LONGFROMMR(WinSendMsg(gui.hwnd(), WM_PING, MPFROMLONG(i), 0));
    });
  for (auto& t : senders) t.join();
  EXPECT_EQ(sum.load(), 100u * 2 * (1 + 2 + 3 + 4));
}

TEST(MessagesSend, AnotherThreadsDestroyRunsOnTheOwner) {
  std::thread::id destroyedOn;
  // The procedure answers everything itself, never passing to the default procedure.
  GuiThread gui([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_DESTROY) destroyedOn = std::this_thread::get_id();
    return nullptr;
  });
  std::thread::id guiThread;
  gui.Run([&] { guiThread = std::this_thread::get_id(); });
  HWND hwnd = gui.hwnd();
  EXPECT_TRUE(WinDestroyWindow(hwnd));
  EXPECT_FALSE(WinIsWindow(0, hwnd));
  EXPECT_EQ(destroyedOn, guiThread);
}

// How the receiving thread lets its queue go while a send waits on it.
enum class QueueEnd { ThreadReturns, DestroyMsgQueue };

class MessagesSendToEndingQueue : public ::testing::TestWithParam<QueueEnd> {};

TEST_P(MessagesSendToEndingQueue, AnswersZero) {
  std::atomic<HWND> hwnd{NULLHANDLE};
  std::atomic<bool> destroyedSeen{false};
  std::thread receiver([&] {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    hwnd = MakeWindow([&](HWND, ULONG msg, MPARAM, MPARAM) -> MRESULT {
      if (msg == WM_DESTROY) destroyedSeen = true;
      return MRFROMLONG(42);
    });
    // Waits without answering until the send is queued, then ends.
    WaitUntil([] { return (WinQueryQueueStatus(HWND_DESKTOP) & QS_SENDMSG) != 0; });
    if (GetParam() == QueueEnd::DestroyMsgQueue) {
      WinDestroyMsgQueue(hmq);
      WinTerminate(hab);
    }
  });
  ASSERT_TRUE(WaitUntil([&] { return hwnd.load() != NULLHANDLE; }));
  EXPECT_EQ(WinSendMsg(hwnd, WM_PING, 0, 0), nullptr);
  receiver.join();
  // The handler saw only its own WM_DESTROY, never the ping.
  EXPECT_TRUE(destroyedSeen.load());
  EXPECT_FALSE(WinIsWindow(0, hwnd));
  WinGetLastError(0);
  EXPECT_EQ(WinSendMsg(hwnd, WM_PING, 0, 0), nullptr);
  EXPECT_EQ(ERRORIDERROR(WinGetLastError(0)), PMERR_INVALID_HWND);
}

INSTANTIATE_TEST_SUITE_P(Ends, MessagesSendToEndingQueue,
                         ::testing::Values(QueueEnd::ThreadReturns, QueueEnd::DestroyMsgQueue));

TEST(MessagesSend, BroadcastReachesChildrenOrDescendants) {
  ThreadQueue queue;
  std::map<HWND, int> received;
  Handler count = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> MRESULT {
    if (msg == WM_PING) ++received[hwnd];
    return nullptr;
  };
  HWND parent = MakeWindow(count);
  HWND child = MakeWindow(count, parent);
  HWND grandchild = MakeWindow(count, child);
  ASSERT_NE(grandchild, NULLHANDLE);

  struct Case {
    ULONG flags;
    int child;
    int grandchild;
  };
  for (Case c : {Case{BMSG_SEND, 1, 0}, Case{BMSG_SEND | BMSG_DESCENDANTS, 1, 1},
                 Case{BMSG_POST | BMSG_DESCENDANTS, 1, 1}}) {
    received.clear();
    EXPECT_TRUE(WinBroadcastMsg(parent, WM_PING, 0, 0, c.flags));
    QMSG qmsg;
    while (WinPeekMsg(queue.hab(), &qmsg, NULLHANDLE, 0, 0, PM_REMOVE))
      WinDispatchMsg(queue.hab(), &qmsg);
    EXPECT_EQ(received[parent], 0) << c.flags;
    EXPECT_EQ(received[child], c.child) << c.flags;
    EXPECT_EQ(received[grandchild], c.grandchild) << c.flags;
  }
  EXPECT_FALSE(WinBroadcastMsg(0x7FFFFFF0, WM_PING, 0, 0, BMSG_SEND));
  WinDestroyWindow(parent);
  EXPECT_FALSE(WinIsWindow(0, grandchild));
}

}  // namespace

// The gate where a job waits for the user's answer about an older image: the
// question reaches the front end's sink with both versions, the job goes on
// with the answer, and a cancel ends a wait nobody answers.

#include "frontend/older_image_gate.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "tests/support/recording_sink.h"

namespace kelvry {
namespace {

using namespace std::chrono_literals;

constexpr TFirmwareVersion kRunning{2, 88};
constexpr TFirmwareVersion kImage{1, 88};

// Answers each question from its own thread, as the window's event loop does.
class TAnsweringSink : public INotificationSink {
public:
  void post(uint32_t code, int32_t value) noexcept override {
    asked.push_back({code, value});
    if (answer) answerer = std::thread([this] { gate->answer(*answer); });
  }
  ~TAnsweringSink() override {
    if (answerer.joinable()) answerer.join();
  }

  TOlderImageGate* gate = nullptr;
  std::optional<bool> answer;  // none: nobody answers
  std::vector<TNotification> asked;
  std::thread answerer;
};

class OlderImageGate : public ::testing::TestWithParam<bool> {};

TEST_P(OlderImageGate, CarriesBothVersionsAndReturnsTheAnswer) {
  TAnsweringSink sink;
  TOlderImageGate gate(sink);
  sink.gate = &gate;
  sink.answer = GetParam();
  const TCancelToken cancel;
  EXPECT_EQ(gate.question()(kRunning, kImage, cancel), GetParam());
  ASSERT_EQ(sink.asked.size(), 1u);
  EXPECT_EQ(sink.asked[0].code, kOlderImageQuestion);
  const TOlderImageAsked asked = olderImageAsked(sink.asked[0].value);
  EXPECT_EQ(asked.running, kRunning);
  EXPECT_EQ(asked.image, kImage);
}

INSTANTIATE_TEST_SUITE_P(Answers, OlderImageGate, ::testing::Bool());

// A late answer, to a question whose job was cancelled meanwhile, must not
// answer the next question.
class OlderImageGateCancel : public ::testing::TestWithParam<bool> {};

TEST_P(OlderImageGateCancel, EndsAWaitNobodyAnswersWithNo) {
  TAnsweringSink sink;
  TOlderImageGate gate(sink);
  if (GetParam()) gate.answer(true);
  auto cancel = std::make_shared<TCancelToken>();
  auto asked = std::async(std::launch::async, [&] { return gate.ask(kRunning, kImage, *cancel); });
  EXPECT_EQ(asked.wait_for(200ms), std::future_status::timeout);  // no time limit of its own
  cancel->cancel();
  ASSERT_EQ(asked.wait_for(10s), std::future_status::ready);
  EXPECT_FALSE(asked.get());
}

INSTANTIATE_TEST_SUITE_P(LateAnswerBefore, OlderImageGateCancel, ::testing::Bool());

}  // namespace
}  // namespace kelvry

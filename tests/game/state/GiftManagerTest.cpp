/*
 * Plays the gift popup through simulated frames: the reveal, then a claim or a close, then the
 * countdown and the callback. The fixture connects plain objects as widgets and puts the manager's
 * game state over an in-memory table, so rewards appear in the counters and writes in
 * `memory.saves`. Time moves only when a test steps the world, so each one waits out the reveal
 * before pressing a button.
 */
#include <gtest/gtest.h>

#include <optional>
#include <set>

#include "LoadingHelpers.h"
#include "StateFixtures.h"

using namespace game;
using namespace state_test;

namespace {

// The popup with its widgets, over a player state kept in memory.
struct GiftWorld {
  LoadingWorld w;
  state_test::MemoryState memory;
  GlobalGiftManager* gift = nullptr;
  engine::GameObject *canvas, *image, *claimText, *claim, *close, *timerPanel, *timerText;
  std::vector<engine::GameObject*> panels;

  // The manager's controller takes over the memory state's table and saver, so it starts from that
  // state's counters and its writes are counted there.
  explicit GiftWorld(int panelCount = 3) {
    w.gm->gameStateController->assignStateModel(memory.table);
    w.gm->gameStateController->saver = memory.gs.saver;
    auto make = [](const char* name) {
      engine::GameObject* g = engine::GameObject::create(name);
      // Every widget starts switched off, so finding one active later proves that the popup
      // switched it on.
      g->setActive(false);
      return g;
    };
    canvas = make("Canvas");
    image = make("GiftImage");
    claimText = make("ClaimText");
    claim = make("Claim");
    close = make("Close");
    timerPanel = make("TimerPanel");
    timerText = make("TimerText");
    gift = engine::GameObject::create("Gift")->addComponent<GlobalGiftManager>();
    gift->canvas = canvas;
    gift->giftImage = image;
    gift->giftClaimText = claimText;
    gift->giftClaimButton = claim;
    gift->closeButton = close;
    gift->timerPanel = timerPanel;
    gift->timerText = timerText;
    for (int i = 0; i < panelCount; ++i) {
      panels.push_back(make("Panel"));
      gift->giftPanels.emplace_back(panels.back());
    }
  }
  GameStateController& gs() { return *w.gm->gameStateController; }
  void seconds(double s) { testing_support::stepSeconds(w.world, s, 0.02); }
};

}  // namespace

// The image starts at scale 0.001 rather than zero and is between half and full size after 0.5 s.
// By 1.1 s it has given way to the claim text and both buttons.
TEST(GiftPopup, RevealGrowsTheGiftThenOffersIt) {
  GiftWorld g;
  g.gift->initGiftSystemAndGiveGift(1, false, nullptr);
  EXPECT_TRUE(g.canvas->activeSelf());
  EXPECT_TRUE(g.image->activeSelf());
  EXPECT_FLOAT_EQ(g.image->transform().localScale().x, 0.001f);
  EXPECT_FALSE(g.claim->activeSelf());
  g.seconds(0.5);
  float mid = g.image->transform().localScale().x;
  EXPECT_GT(mid, 0.5f);
  EXPECT_LT(mid, 1.f);
  g.seconds(0.6);
  EXPECT_FALSE(g.image->activeSelf());
  EXPECT_TRUE(g.claimText->activeSelf());
  EXPECT_TRUE(g.claim->activeSelf());
  EXPECT_TRUE(g.close->activeSelf());
}

// Gift 1 would have paid fuel, so an unchanged 200 shows that closing pays nothing.
TEST(GiftPopup, ClosingGivesNothingAndReportsFalse) {
  GiftWorld g;
  std::optional<bool> answer;
  g.gift->initGiftSystemAndGiveGift(1, false, [&](bool claimed) { answer = claimed; });
  g.seconds(1.1);
  g.gift->closeButtonPressed();
  ASSERT_TRUE(answer.has_value());
  EXPECT_FALSE(*answer);
  EXPECT_EQ(g.gs().getCurrentNitro(), 200);
  EXPECT_EQ(g.memory.saves, 0);
  EXPECT_FALSE(g.canvas->activeSelf());
  EXPECT_EQ(g.gift->timerLabel, "-");
  // The callback is dropped after its answer, so it cannot be called again for a later popup.
  EXPECT_FALSE(g.gift->returnAction);
}

// Payment and answer are separate: the fuel rises within the button call, while the callback waits
// for the countdown.
TEST(GiftPopup, ClaimingPaysAtOnceAndReportsTrueAfterTheCountdown) {
  GiftWorld g;
  std::optional<bool> answer;
  g.gift->initGiftSystemAndGiveGift(1, false, [&](bool claimed) { answer = claimed; });
  g.seconds(1.1);
  g.gift->claimButtonPressed();
  EXPECT_EQ(g.gs().getCurrentNitro(), 400);  // 200 fuel, saved when the frame ends
  g.seconds(0.02);
  EXPECT_EQ(g.memory.saves, 1);
  EXPECT_TRUE(g.timerPanel->activeSelf());
  EXPECT_TRUE(g.panels[1]->activeSelf());
  EXPECT_FALSE(g.claim->activeSelf());
  std::vector<std::string> shown;
  // At most 200 steps of 0.02 s, or 4 s, which outlasts the countdown. Only changes of the label
  // are recorded, so the list holds each text once.
  for (int i = 0; i < 200 && !answer; ++i) {
    g.seconds(0.02);
    if (shown.empty() || shown.back() != g.gift->timerLabel) shown.push_back(g.gift->timerLabel);
  }
  ASSERT_TRUE(answer.has_value());
  EXPECT_TRUE(*answer);
  EXPECT_EQ(shown, (std::vector<std::string>{"3s", "2s", "1s", "0s", "-"}));
  EXPECT_FALSE(g.panels[1]->activeSelf());
  EXPECT_FALSE(g.canvas->activeSelf());
  EXPECT_FALSE(g.gift->returnValue);
}

// The state starts with 3 lives, 200 fuel and 200 gold. Gift 0 adds 2 lives, gift 1 adds 200 fuel,
// gift 2 adds 500 gold, and gift 3 shows its panel but changes no counter.
TEST(GiftPopup, RewardsByGiftIndex) {
  struct Case {
    int index;
    int lives, fuel, gold;
  };
  for (Case c : {Case{0, 5, 200, 200}, Case{1, 3, 400, 200}, Case{2, 3, 200, 700}, Case{3, 3, 200, 200}}) {
    // A fresh world for each row keeps rewards from adding up, and the fourth panel makes index 3
    // valid.
    GiftWorld g(4);
    g.gift->initGiftSystemAndGiveGift(c.index, false, nullptr);
    g.seconds(1.1);
    g.gift->claimButtonPressed();
    EXPECT_EQ(g.gs().getCurrentLives(), c.lives) << c.index;
    EXPECT_EQ(g.gs().getCurrentNitro(), c.fuel) << c.index;
    EXPECT_EQ(g.gs().getCurrentCoins(), c.gold) << c.index;
    EXPECT_TRUE(g.panels[static_cast<size_t>(c.index)]->activeSelf());
  }
}

// The index 0 passed in is ignored when a random gift is asked for. The loop stops once all four
// have been drawn, and 400 tries make a miss by chance negligible if the draws are even.
TEST(GiftPopup, RandomGiftsCoverEveryPanel) {
  GiftWorld g(4);
  std::set<int> drawn;
  for (int i = 0; i < 400 && drawn.size() < 4; ++i) {
    g.gift->initGiftSystemAndGiveGift(0, true, nullptr);
    ASSERT_GE(g.gift->currentGiftIndex, 0);
    ASSERT_LT(g.gift->currentGiftIndex, 4);
    drawn.insert(g.gift->currentGiftIndex);
    g.gift->closeButtonPressed();
  }
  EXPECT_EQ(drawn.size(), 4u);
}

// No widget is connected, yet the whole sequence must still run: reveal, payment of 500 gold onto
// 200, countdown and answer. The missing canvas is only a warning.
TEST(GiftPopup, MissingWidgetsAreReportedNotFatal) {
  LoadingWorld w;
  state_test::MemoryState memory;
  w.gm->gameStateController->assignStateModel(memory.table);
  w.gm->gameStateController->saver = memory.gs.saver;
  auto* gift = engine::GameObject::create("Gift")->addComponent<GlobalGiftManager>();
  engine::Log::Capture capture;
  std::optional<bool> answer;
  gift->initGiftSystemAndGiveGift(2, false, [&](bool b) { answer = b; });
  testing_support::stepSeconds(w.world, 1.1, 0.02);
  gift->claimButtonPressed();
  testing_support::stepSeconds(w.world, 3.2, 0.02);
  EXPECT_EQ(answer, std::optional<bool>(true));
  EXPECT_EQ(w.gm->gameStateController->getCurrentCoins(), 700);
  EXPECT_TRUE(capture.contains(engine::LogLevel::Warning, "GlobalGiftManager: canvas is not set"));
}

/*
 * Tests AlsaMixer and selectCDInput against a fake ALSA card built from FakeControl lists, and
 * only reads from the machine's own card. The fake-card fixture points the ALSA configuration at
 * the fake card device before each test. Each case sets the card's controls, opens a mixer on the
 * lentaro_fake device, and checks the result code and every control's values afterwards.
 */
#include "cdinput/alsa_mixer.h"

#include "cdinput/cd_input_selection.h"
#include "cdinput/dunmarra.h"

#include "tests/cdinput/alsa_config.h"
#include "tests/cdinput/fake_mixer.h"

#include <cerrno>

namespace kv::test {
namespace {

using Values = std::vector<long>;

class AlsaMixerOnFakeCard : public AlsaConfigTest {
 protected:
  void SetUp() override {
    AlsaConfigTest::SetUp();
    useAlsaConfig(fakeCardDevice());
  }
};

// valuesAfter lists each control's values in the order of card, so a case must give exactly one
// entry per control.
struct CardCase {
  const char* what;
  std::vector<FakeControl> card;
  int32_t result;
  std::vector<Values> valuesAfter;  // of each control, in card order
};

// In the enumerated case the CD is item 2, so both channels become 2. In the split case CD is item
// 1 of the capture source, shown as exclusive switches: {0, 2} becomes {1, 1} while the separate
// capture switches keep their values. "CD Player" is not a CD name, hence no CD source.
TEST_F(AlsaMixerOnFakeCard, SelectsTheCDOnEachKindOfCaptureMixer) {
  const CardCase cases[] = {
      {"enumerated input source: CD on both channels, capture switch untouched",
       {fakeEnumeration("Input Source", {0, 1}, {"Mic", "Line", "CD"}), fakeSwitch("Capture Switch", {1, 0})},
       0,
       {{2, 2}, {1, 0}}},
      {"capture source split into exclusive switches: CD selected, other switches kept",
       {fakeEnumeration("Capture Source", {0, 2}, {"Mic", "CD", "Line"}), fakeSwitch("Aux Capture Switch", {1}),
        fakeSwitch("Capture Switch", {1, 1})},
       0,
       {{1, 1}, {1}, {1, 1}}},
      {"capture switches of different channel counts: CD ones on, the others kept",
       {fakeSwitch("Mic Capture Switch", {1, 1}), fakeSwitch("CD Capture Switch", {0}),
        fakeSwitch("Line Capture Switch", {0, 1}), fakeSwitch("CD Audio Capture Switch", {0, 1})},
       0,
       {{1, 1}, {1}, {0, 1}, {1, 1}}},
      {"no CD source: nothing changes",
       {fakeSwitch("Mic Capture Switch", {1}), fakeSwitch("CD Player Capture Switch", {0})},
       DUNMARRA_NO_CD_SOURCE,
       {{1}, {0}}},
      {"no capture source list at all",
       {fakeSwitch("Master Playback Switch", {1, 1}), fakeSwitch("Mic Playback Switch", {0})},
       DUNMARRA_NO_SOURCE_LIST,
       {{1, 1}, {0}}},
      {"the card refuses the write",
       {fakeSwitch("Mic Capture Switch", {1}), rejectingWrites(fakeSwitch("CD Capture Switch", {0, 0}))},
       -EIO,
       {{1}, {0, 0}}},
  };
  for (const CardCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Replaces the whole fake card, so no control of an earlier case is left.
    setFakeCard(c.card);
    // A mixer is made per case over the card just set; it opens itself inside selectCDInput.
    AlsaMixer mixer({"lentaro_fake"});

    EXPECT_EQ(selectCDInput(mixer), c.result);
    for (std::size_t i = 0; i < c.card.size(); ++i)
      EXPECT_EQ(fakeValues(c.card[i].name), c.valuesAfter[i]) << c.card[i].name;
  }
}

// The enumeration gives the single-select list, one item per entry with a flag per channel: {1, 1}
// selects "CD Audio" on both. The capture switches give the multi-select list with "Capture
// Switch" dropped from their names, each keeping its own channel count, and it lists CD ahead of
// Mic although Mic comes first on the card.
TEST_F(AlsaMixerOnFakeCard, ListsEachSourceWithItsOwnChannels) {
  setFakeCard({fakeEnumeration("Input Source", {1, 1}, {"Mic", "CD Audio"}), fakeSwitch("Mic Capture Switch", {1, 0}),
               fakeSwitch("CD Capture Switch", {1})});
  AlsaMixer mixer({"lentaro_fake"});
  ASSERT_EQ(mixer.open(), 0);

  std::vector<SourceItem> items;
  ASSERT_EQ(mixer.listItems(SourceList::SingleSelect, items), 0);
  EXPECT_EQ(items, (std::vector<SourceItem>{source("Mic", {0, 0}), source("CD Audio", {1, 1})}));
  ASSERT_EQ(mixer.listItems(SourceList::MultiSelect, items), 0);
  EXPECT_EQ(items, (std::vector<SourceItem>{source("CD", {1}), source("Mic", {1, 0})}));
}

TEST_F(AlsaMixerOnFakeCard, OpensTheFirstDeviceThatOpens) {
  setFakeCard({fakeSwitch("CD Capture Switch", {0})});

  // No device in the list opens, so both opening and listing return negative codes.
  AlsaMixer none({"no_such_card", "no_other_card"});
  EXPECT_LT(none.open(), 0);
  std::vector<SourceItem> items;
  EXPECT_LT(none.listItems(SourceList::MultiSelect, items), 0);

  // The first name fails and the second opens, which is enough for the write to reach the fake
  // card.
  AlsaMixer fallback({"no_such_card", "lentaro_fake"});
  EXPECT_EQ(selectCDInput(fallback), 0);
  EXPECT_EQ(fakeValues("CD Capture Switch"), Values{1});
}

// Reads, never writes: the machine's mixer settings belong to its user.
TEST(AlsaMixerOnThisMachine, ListsTheCaptureSourcesOfTheDefaultCard) {
  // Default construction names the machine's default card, as the test's name has it.
  AlsaMixer mixer;
  if (mixer.open() != 0) GTEST_SKIP() << "no sound card opens on this machine";

  std::vector<SourceItem> single;
  ASSERT_EQ(mixer.listItems(SourceList::SingleSelect, single), 0);
  // In a single-select list every item has the same channel count, and on each channel exactly one
  // item is selected.
  for (const SourceItem& item : single) ASSERT_EQ(item.channels.size(), single.front().channels.size()) << item.name;
  // The empty check keeps front() from being called on a card with no single-select list.
  for (std::size_t channel = 0; !single.empty() && channel < single.front().channels.size(); ++channel) {
    int selected = 0;
    for (const SourceItem& item : single) selected += item.channels[channel];
    EXPECT_EQ(selected, 1) << "channel " << channel;
  }

  std::vector<SourceItem> multi;
  ASSERT_EQ(mixer.listItems(SourceList::MultiSelect, multi), 0);
  for (const SourceItem& item : multi) {
    EXPECT_FALSE(item.name.empty());
    EXPECT_FALSE(item.channels.empty()) << item.name;
  }
}

}  // namespace
}  // namespace kv::test

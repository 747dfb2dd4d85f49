/*
 * Tests selectCDInput on FakeMixer, whose two source tables, result codes and write count the
 * tests set and read directly. The single-select table is used when it has entries, else the
 * multi-select one. In single-select the CD entries get every channel on and the others all off;
 * in multi-select the CD entries get every channel on and the rest are kept. Failures from open,
 * listing or writing are returned as they are; no write is made when no source list or no CD
 * source is found.
 */
#include "cdinput/cd_input_selection.h"

#include "cdinput/dunmarra.h"

#include "tests/cdinput/fake_mixer.h"

#include <cerrno>

namespace kv::test {
namespace {

using Sources = std::vector<SourceItem>;

struct SelectionCase {
  const char* what;
  Sources single;
  Sources multi;
  Sources expectedSingle;
  Sources expectedMulti;
};

// writes == 1 in every case: the whole chosen list goes back in one setItems call and the other
// list is not written.
TEST(CDInputSelection, SelectsEveryChannelOfEachCDSourceOfTheFirstList) {
  const SelectionCase cases[] = {
      {"single-select: exactly the CD ends up selected",
       {source("Mic", {1}), source("Line", {0}), source("CD Audio", {0})},
       {},
       {source("Mic", {0}), source("Line", {0}), source("CD Audio", {1})},
       {}},
      {"single-select stereo, CD at an odd position",
       {source("Mic", {1, 1}), source("cd", {0, 0}), source("Line", {0, 1})},
       {},
       {source("Mic", {0, 0}), source("cd", {1, 1}), source("Line", {0, 0})},
       {}},
      {"single-select with both CD names",
       {source("CD", {0}), source("Mic", {1}), source("CD AUDIO", {0})},
       {},
       {source("CD", {1}), source("Mic", {0}), source("CD AUDIO", {1})},
       {}},
      {"single-select list is used before the multi-select one",
       {source("Mic", {1}), source("CD", {0})},
       {source("CD", {0}), source("Mic", {1})},
       {source("Mic", {0}), source("CD", {1})},
       {source("CD", {0}), source("Mic", {1})}},
      {"multi-select: CD added, Mic stays on",
       {},
       {source("Mic", {1}), source("cd", {0})},
       {},
       {source("Mic", {1}), source("cd", {1})}},
      {"multi-select with a different channel count on each source",
       {},
       {source("Mic", {1, 1}), source("CD", {0}), source("Line", {0, 1, 0, 1}), source("Cd Audio", {0, 1})},
       {},
       {source("Mic", {1, 1}), source("CD", {1}), source("Line", {0, 1, 0, 1}), source("Cd Audio", {1, 1})}},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMixer mixer;
    mixer.singleSelect = c.single;
    mixer.multiSelect = c.multi;

    EXPECT_EQ(selectCDInput(mixer), 0);
    EXPECT_EQ(mixer.writes, 1);
    EXPECT_EQ(mixer.singleSelect, c.expectedSingle);
    EXPECT_EQ(mixer.multiSelect, c.expectedMulti);
  }
}

// The name must be "CD" or "CD Audio" exactly, in any letter case; extra spaces, a hyphen, a
// missing space or any added word fail, and so does the empty name.
TEST(CDInputSelection, OnlyTheWholeNamesCDAndCDAudioMatchInAnyLetterCase) {
  const std::pair<const char*, bool> names[] = {
      {"CD", true},       {"cd", true},          {"cD", true},        {"CD Audio", true},   {"cd audio", true},
      {"CD AUDIO", true}, {"CD Player", false},  {"CD-Audio", false}, {"CDAudio", false},   {" CD", false},
      {"CD ", false},     {"CD Audio 2", false}, {"Audio CD", false}, {"CD  Audio", false}, {"", false},
  };
  for (const auto& [name, matches] : names) {
    SCOPED_TRACE(std::string("name \"") + name + "\"");
    FakeMixer mixer;
    // A two-channel CD entry beside Mic shows both channels turned on and Mic kept when the name
    // matches.
    mixer.multiSelect = {source("Mic", {1}), source(name, {0, 0})};

    if (matches) {
      EXPECT_EQ(selectCDInput(mixer), 0);
      EXPECT_EQ(mixer.multiSelect, (Sources{source("Mic", {1}), source(name, {1, 1})}));
    } else {
      EXPECT_EQ(selectCDInput(mixer), DUNMARRA_NO_CD_SOURCE);
      EXPECT_EQ(mixer.writes, 0);
    }
  }
}

TEST(CDInputSelection, WithoutACDSourceTheSelectionIsLeftAlone) {
  const Sources single = {source("Mic", {1, 1}), source("CD Player", {0, 0}), source("Line", {0, 0})};
  FakeMixer mixer;
  mixer.singleSelect = single;

  // A near name such as "CD Player" counts as no CD source: nothing is written and Mic stays
  // selected.
  EXPECT_EQ(selectCDInput(mixer), DUNMARRA_NO_CD_SOURCE);
  EXPECT_EQ(mixer.writes, 0);
  EXPECT_EQ(mixer.singleSelect, single);
}

TEST(CDInputSelection, AMixerWithoutASourceListGetsNothingWritten) {
  FakeMixer mixer;

  // Both tables empty count as no source list, a different code from no CD source.
  EXPECT_EQ(selectCDInput(mixer), DUNMARRA_NO_SOURCE_LIST);
  EXPECT_EQ(mixer.writes, 0);
}

TEST(CDInputSelection, AFailedOpenOrQueryIsReturnedAndNothingIsWritten) {
  struct FailureCase {
    const char* what;
    // A pointer to the FakeMixer result member that the case makes fail.
    int32_t FakeMixer::*result;
  };
  const FailureCase cases[] = {
      {"open", &FakeMixer::openResult},
      {"single-select listing", &FakeMixer::singleListResult},
      {"multi-select listing", &FakeMixer::multiListResult},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    FakeMixer mixer;
    mixer.multiSelect = {source("CD", {0})};
    // The multi-select table holds a CD entry, so only the injected failure can stop the write.
    mixer.*c.result = -EIO;

    EXPECT_EQ(selectCDInput(mixer), -EIO);
    EXPECT_EQ(mixer.writes, 0);
  }
}

TEST(CDInputSelection, AFailedWriteIsReturned) {
  FakeMixer mixer;
  mixer.singleSelect = {source("Mic", {1}), source("CD", {0})};
  mixer.setResult = -EBUSY;

  // The failed write still counts as a write: the error is seen only after setItems is called.
  EXPECT_EQ(selectCDInput(mixer), -EBUSY);
  EXPECT_EQ(mixer.writes, 1);
}

}  // namespace
}  // namespace kv::test

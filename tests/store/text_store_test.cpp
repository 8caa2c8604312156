// TTextStore: block allocation on demand, the capacity and low-memory limits, reads at and past the end.
#include "store/text_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/scratch_folder.h"
#include "platform/memory.h"
#include "store/text_stream.h"

namespace {

class RecordingStore : public TTextStore {
 public:
  void Error(std::uint8_t Code) override { Errors.push_back(Code); }
  void Fill(std::int32_t count) {
    for (std::int32_t i = 0; i < count; ++i) Append(static_cast<char>('a' + i % 26));
  }
  int AllocatedBlocks() const {
    int n = 0;
    for (auto* block : Blocks) n += block != nullptr;
    return n;
  }
  std::vector<std::uint8_t> Errors;
};

// Restores the real figure whatever the test's outcome.
struct FreeMemoryOverride {
  explicit FreeMemoryOverride(std::int64_t bytes) { platform::SetFreeMemoryForTesting(bytes); }
  ~FreeMemoryOverride() { platform::SetFreeMemoryForTesting(-1); }
};

TEST(TextStoreTest, TakesABlockOnlyWhenItsFirstCharacterArrives) {
  RecordingStore store;
  EXPECT_EQ(store.AllocatedBlocks(), 0);
  for (std::int32_t size = 1; size <= 3 * 1024 + 1; ++size) {
    store.Append(static_cast<char>(size));
    // Block k is allocated exactly when k * 1024 is below Size.
    ASSERT_EQ(store.AllocatedBlocks(), (size + 1023) / 1024) << "at size " << size;
  }
  EXPECT_TRUE(store.Errors.empty());
}

TEST(TextStoreTest, The1024thCharacterFillsBlock0AndThe1025thOpensBlock1) {
  RecordingStore store;
  store.Fill(1023);
  store.Append('X');
  EXPECT_EQ(store.Size, 1024);
  ASSERT_NE(store.Blocks[0], nullptr);
  EXPECT_EQ(store.Blocks[1], nullptr);
  EXPECT_EQ(store.Blocks[0][1023], 'X');
  store.Append('Y');
  EXPECT_EQ(store.Size, 1025);
  ASSERT_NE(store.Blocks[1], nullptr);
  EXPECT_EQ(store.Blocks[1][0], 'Y');
  EXPECT_EQ(store.CharAt(1023), 'X');
  EXPECT_EQ(store.CharAt(1024), 'Y');
  EXPECT_TRUE(store.Errors.empty());
}

TEST(TextStoreTest, KeepsEveryByteValue) {
  RecordingStore store;
  for (int pass = 0; pass < 5; ++pass)
    for (int b = 0; b < 256; ++b) store.Append(static_cast<char>(b));
  for (std::int32_t i = 0; i < store.Size; ++i)
    ASSERT_EQ(static_cast<unsigned char>(store.CharAt(i)), i % 256) << "at " << i;
}

TEST(TextStoreTest, AFullStoreReports101AndDropsTheCharacter) {
  RecordingStore store;
  store.Fill(TTextStore::Capacity);
  EXPECT_EQ(store.Size, 524288);
  EXPECT_EQ(store.AllocatedBlocks(), 512);
  EXPECT_TRUE(store.Errors.empty());

  store.Append('!');
  store.Append('!');
  EXPECT_EQ(store.Size, 524288);
  EXPECT_EQ(store.Errors, (std::vector<std::uint8_t>{101, 101}));
  EXPECT_EQ(store.CharAt(524287), static_cast<char>('a' + 524287 % 26));
  EXPECT_EQ(store.CharAt(524288), 0);
}

struct LowMemoryCase {
  std::int32_t size_before;
  std::int64_t free_bytes;
  bool stored;
};

void PrintTo(const LowMemoryCase& c, std::ostream* os) {
  *os << "Size " << c.size_before << ", " << c.free_bytes << " bytes free";
}

class TextStoreLowMemoryTest : public ::testing::TestWithParam<LowMemoryCase> {};

TEST_P(TextStoreLowMemoryTest, Reports101OnlyWhenANewBlockIsNeeded) {
  const LowMemoryCase& c = GetParam();
  RecordingStore store;
  store.Fill(c.size_before);
  const int blocks = store.AllocatedBlocks();
  FreeMemoryOverride low(c.free_bytes);
  store.Append('z');
  if (c.stored) {
    EXPECT_EQ(store.Size, c.size_before + 1);
    EXPECT_TRUE(store.Errors.empty());
    EXPECT_EQ(store.CharAt(c.size_before), 'z');
  } else {
    EXPECT_EQ(store.Size, c.size_before);
    EXPECT_EQ(store.AllocatedBlocks(), blocks);
    EXPECT_EQ(store.Errors, std::vector<std::uint8_t>{101});
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStoreLowMemoryTest,
    ::testing::Values(LowMemoryCase{0, 1023, false},     // the very first block
                      LowMemoryCase{1024, 1023, false},  // a boundary, few blocks in use
                      LowMemoryCase{2048, 0, false},
                      LowMemoryCase{1024, 1024, true},  // exactly enough is enough
                      LowMemoryCase{1000, 0, true},     // inside a block: nothing to allocate
                      LowMemoryCase{1023, 0, true},     // the last place of a block
                      LowMemoryCase{1025, 0, true}));

struct CharAtCase {
  std::int32_t size;
  std::int32_t index_from_size;  // the index is Size plus this
  bool reports_102;
};

void PrintTo(const CharAtCase& c, std::ostream* os) {
  *os << "Size " << c.size << ", index Size" << (c.index_from_size < 0 ? "" : "+")
      << c.index_from_size;
}

class TextStoreCharAtTest : public ::testing::TestWithParam<CharAtCase> {};

TEST_P(TextStoreCharAtTest, ReadsAtAndPastTheEnd) {
  const CharAtCase& c = GetParam();
  RecordingStore store;
  store.Fill(c.size);
  const std::int32_t index = c.size + c.index_from_size;
  const char expected = c.index_from_size < 0 ? static_cast<char>('a' + index % 26) : '\0';
  EXPECT_EQ(store.CharAt(index), expected);
  EXPECT_EQ(store.Errors, c.reports_102 ? std::vector<std::uint8_t>{102} : std::vector<std::uint8_t>{});
  EXPECT_EQ(store.Size, c.size);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TextStoreCharAtTest,
    ::testing::Values(CharAtCase{0, 0, false}, CharAtCase{0, 1, true},
                      CharAtCase{5, -1, false}, CharAtCase{5, 0, false}, CharAtCase{5, 1, true},
                      CharAtCase{1024, -1, false}, CharAtCase{1024, 0, false},
                      CharAtCase{1024, 1, true}, CharAtCase{1025, -1, false},
                      CharAtCase{1025, 0, false}, CharAtCase{1025, 1, true},
                      CharAtCase{3000, 5000, true}));

TEST(TextStoreTest, ANegativeIndexNeverReachesTheBlocks) {
  RecordingStore store;
  store.Fill(10);
  EXPECT_EQ(store.CharAt(-1), 0);
  EXPECT_EQ(store.CharAt(INT32_MIN), 0);
  EXPECT_EQ(store.Errors, (std::vector<std::uint8_t>{102, 102}));
}

TEST(TextStoreTest, DoneFreesEveryBlockAndMayRunTwice) {
  RecordingStore empty;
  empty.Done();
  EXPECT_EQ(empty.AllocatedBlocks(), 0);

  RecordingStore store;
  store.Fill(5000);
  store.Done();
  EXPECT_EQ(store.AllocatedBlocks(), 0);
  EXPECT_EQ(store.Size, 0);
  EXPECT_EQ(store.CharAt(0), 0);  // nothing left to read, and no freed block touched
  store.Done();
  EXPECT_TRUE(store.Errors.empty());
}

// The reader scans the text as one run of bytes and stops at the 0 after it; a text
// after a longer one (the store's region kept) reads no byte of the one before.
TEST(TextStoreTest, TheBlocksFormOneRunFollowedByZeros) {
  RecordingStore store;
  EXPECT_EQ(store.Text()[0], 0);  // an empty store still has a readable end
  for (std::int32_t size : {1, 1023, 1024, 1025, 5000, 3, 1024, 2047}) {
    store.Done();
    store.Fill(size);
    const std::uint8_t* text = store.Text();
    for (int k = 0; k < store.AllocatedBlocks(); ++k) ASSERT_EQ(store.Blocks[k], text + k * 1024);
    for (std::int32_t i = 0; i < size; ++i) ASSERT_EQ(text[i], 'a' + i % 26);
    for (std::int32_t i = size; i < (size + 1023) / 1024 * 1024 + TTextStore::TailSize; ++i) {
      ASSERT_EQ(text[i], 0) << "size " << size << " at " << i;
    }
  }
  store.Done();
  store.Fill(TTextStore::Capacity);
  for (std::int32_t i = 0; i < TTextStore::TailSize; ++i) ASSERT_EQ(store.Text()[TTextStore::Capacity + i], 0);
}

// A file taken in place holds what appending every byte holds: the same size, the same
// characters, zeros behind them, and the same reports at and past the end.
TEST(TextStoreTest, AFileTakenInPlaceReadsAsAppendedByteByByte) {
  for (const std::int32_t Size : {1, 1023, 1024, 1025, 4096, 5000, TTextStore::Capacity}) {
    std::string Bytes(static_cast<std::size_t>(Size), 'x');
    for (std::int32_t I = 0; I < Size; ++I) Bytes[static_cast<std::size_t>(I)] = static_cast<char>(I * 7 + 1);
    ScratchFolder Folder;
    Folder.Put("in.pas", Bytes);
    TTextStream Source;
    ASSERT_TRUE(Source.Open(Folder / "in.pas", 1));
    RecordingStore InPlace, Appended;
    ASSERT_TRUE(InPlace.TakeInPlace(Source)) << Size;
    EXPECT_TRUE(Source.Eof());
    for (char C : Bytes) Appended.Append(C);
    ASSERT_EQ(InPlace.Size, Appended.Size);
    EXPECT_EQ(InPlace.AllocatedBlocks(), Appended.AllocatedBlocks());
    for (std::int32_t I = 0; I < Size; ++I) ASSERT_EQ(InPlace.CharAt(I), Appended.CharAt(I)) << Size << " at " << I;
    for (std::int32_t I = Size; I < Size + TTextStore::TailSize; ++I) ASSERT_EQ(InPlace.Text()[I], 0);
    for (RecordingStore* Store : {&InPlace, &Appended}) {
      EXPECT_EQ(Store->CharAt(Size), 0);
      EXPECT_EQ(Store->CharAt(Size + 1), 0);
    }
    EXPECT_EQ(InPlace.Errors, std::vector<std::uint8_t>{102});  // past the end, in both
    EXPECT_EQ(InPlace.Errors, Appended.Errors);
    InPlace.Done();
    InPlace.Done();
    EXPECT_EQ(InPlace.Size, 0);
  }
}

TEST(TextStoreTest, TakesNothingInPlaceWhereAppendingWouldReport) {
  ScratchFolder Folder;
  Folder.Put("big.pas", std::string(TTextStore::Capacity + 1, 'x'));
  Folder.Put("small.pas", "begin end.");
  {
    TTextStream Source;
    ASSERT_TRUE(Source.Open(Folder / "big.pas", 1));
    RecordingStore Store;
    EXPECT_FALSE(Store.TakeInPlace(Source));  // 101 at the last byte: read as before
    EXPECT_FALSE(Source.Eof());
  }
  {
    FreeMemoryOverride Low(100);
    TTextStream Source;
    ASSERT_TRUE(Source.Open(Folder / "small.pas", 1));
    RecordingStore Store;
    EXPECT_FALSE(Store.TakeInPlace(Source));  // 101 at the first block
  }
  {
    TTextStream Source;
    ASSERT_TRUE(Source.Open(Folder / "small.pas", 1));
    (void)Source.ReadChar();
    RecordingStore Store;
    EXPECT_FALSE(Store.TakeInPlace(Source));  // already being read
  }
}

}  // namespace

// The Modem7 name exchange of our sender and our receiver, through noise.
#include <gmock/gmock.h>

#include "foundation/text/strings.h"
#include "support/transfer_station.h"
#include "transfer/two_ends.h"
#include "transfer/xmodem/xmodem.h"

namespace qx::test {
namespace {

using namespace std::string_literals;
using testing::ElementsAre;
using testing::IsEmpty;

// One byte struck by noise: the first that ends what `FromSender`'s end has sent with `After`.
struct Strike {
  const char* Case;
  bool FromSender;
  std::string After;
  std::string Arrives;  // in its place
  bool Recovers;        // the exchange starts again and both files arrive; otherwise the first fails
};

void PrintTo(const Strike& strike, std::ostream* out) { *out << strike.Case; }

class Modem7Test : public testing::TestWithParam<Strike> {
 protected:
  TransferContext Context(Connection& line) const {
    TransferContext context = station_.Context(line);
    context.Type = SessionType::kFts1;
    return context;
  }

  // Every "C" of the receiver is lost too, so that the two ends fall back to the name exchange.
  void StrikeOnce(const Strike& strike) {
    LineEnd& end = strike.FromSender ? call_.Sender : call_.Receiver;
    call_.Receiver.Noise = LoseEveryC;
    end.Noise = [&end, strike, struck = false](size_t index, char byte) mutable {
      if (!struck && end.Sent.ends_with(strike.After)) {
        struck = true;
        return strike.Arrives;
      }
      return strike.FromSender ? std::string(1, byte) : LoseEveryC(index, byte);
    };
  }

  static std::string LoseEveryC(size_t /*index*/, char byte) { return byte == 'C' ? ""s : std::string(1, byte); }

  TwoEnds call_;
  TransferStation station_;
};

// The size of the first file puts ACK, SUB and ACK into its header, where a receiver that still waits for the answer
// to its NAK could take them for a name.
TEST_P(Modem7Test, DamagedExchangeNeverStoresAFileUnderAnotherName) {
  const std::string first = RandomBytes(0x61A06);
  const std::string second = "second file";
  const std::string first_path = station_.Outgoing("readme", first);
  const std::string second_path = station_.Outgoing("second.txt", second);
  const Strike& strike = GetParam();
  StrikeOnce(strike);

  std::vector<SendOutcome> outcomes;
  call_.Run(
      [&] {
        for (const std::string& path : {first_path, second_path}) {
          outcomes.push_back(XmodemFamilySend(Context(call_.Sender), path, ""));
          if (outcomes.back() != SendOutcome::kSent) return;
        }
        XmodemFamilyEndBatch(Context(call_.Sender));
      },
      [&] { XmodemFamilyReceiveBatch(Context(call_.Receiver)); });

  if (strike.Recovers) {
    EXPECT_THAT(outcomes, ElementsAre(SendOutcome::kSent, SendOutcome::kSent));
    EXPECT_THAT(station_.Inbound(), ElementsAre("README", "SECOND.TXT"));
    EXPECT_TRUE(station_.Received("README") == first);
    EXPECT_EQ(station_.Received("SECOND.TXT"), second);
  } else {
    EXPECT_THAT(outcomes, ElementsAre(SendOutcome::kFailed));
    EXPECT_THAT(station_.Inbound(), IsEmpty());
  }
}

INSTANTIATE_TEST_SUITE_P(
    Strikes, Modem7Test,
    testing::Values(
        // The receiver takes the EOT for the end of the batch, and the sender never hears its name accepted.
        Strike{"CharacterBecomesEot", true, "\6READ", "\4", false},
        Strike{"CharacterBecomesSub", true, "\6READ", "\32", true},
        Strike{"CharacterBecomesU", true, "\6READ", "u", true},
        Strike{"CharacterBecomesAnother", true, "\6READ", "N", true},
        Strike{"CharacterAckLost", false, "\25\6\6\6", "", true},
        // The sender hears an ACK where the receiver asked for the name.
        Strike{"NakBecomesAck", false, "\25", "\6", true},
        Strike{"ChecksumDamaged", false, "\6\6\6\6\6\6\6\6\6\6\6h", "\x77", true},
        // The sender goes on to the file, the receiver asks for the name again and must not hear it in the header.
        Strike{"FinalAckLost", true, "README     \32\6", "", false}),
    [](const testing::TestParamInfo<Strike>& param) { return param.param.Case; });

}  // namespace
}  // namespace qx::test

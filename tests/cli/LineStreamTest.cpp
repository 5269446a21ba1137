// Lines answered by workers come out in the input's order, whatever the answers' lengths:
// short ones that size the blocks large, then long ones that a worker must write itself.
#include <gtest/gtest.h>

#include <random>
#include <sstream>
#include <string>

#include "cli/LineStream.h"

namespace {

// Answers a line "N" with N copies of its line number's last digit and a '\n'; a line "x"
// fails.
class CopyAnswerer : public LineAnswerer {
  public:
    bool Answer(const InputLine& line, std::string& out, std::string& warnings) override {
        const std::string_view text = line.Read ? std::string_view("long") : line.Whole;
        if (text == "x") {
            out += "failed\n";
            warnings += "warning x\n";
            return false;
        }
        const size_t count = text == "long" ? 3 : std::stoul(std::string(text));
        out.append(count, 'a');
        out += '\n';
        return true;
    }
};

}  // namespace

TEST(LineStream, AnswersInTheInputsOrderWhateverTheirLengths) {
    std::mt19937 random(7);
    std::string input;
    std::string expected;
    const auto add = [&](size_t count) {
        input += std::to_string(count) + "\n";
        expected.append(count, 'a');
        expected += '\n';
    };
    for (int i = 0; i < 20000; ++i) add(random() % 40);        // blocks grow to their largest
    for (int i = 0; i < 300; ++i) add(20000 + random() % 90000);  // then a block holds megabytes
    for (int i = 0; i < 20000; ++i) add(random() % 40);
    input += "x\n";
    expected += "failed\n";
    input += std::string(100000, ' ') + "\n";  // a line too long to hold
    expected += "aaa\n";
    add(5);
    for (const int32_t jobs : {1, 3, 8}) {
        std::istringstream in(input);
        LineSource source(in);
        std::ostringstream out;
        std::ostringstream err;
        OutputBuffer buffered(out);
        const bool succeeded =
            LineStream::Run(source, jobs, [] { return std::make_unique<CopyAnswerer>(); }, buffered, err);
        ASSERT_TRUE(buffered.Flush());
        EXPECT_FALSE(succeeded) << jobs;
        EXPECT_TRUE(out.str() == expected) << jobs << " jobs: " << out.str().size() << " bytes, not " << expected.size();
        EXPECT_EQ(err.str(), "warning x\n") << jobs;
    }
}

TEST(LineStream, StopsOnceTheOutputFails) {
    std::string input;
    for (int i = 0; i < 1000000; ++i) input += "100\n";
    for (const int32_t jobs : {1, 4}) {
        std::istringstream in(input);
        LineSource source(in);
        std::ostringstream out;
        out.setstate(std::ios::badbit);
        std::ostringstream err;
        OutputBuffer buffered(out);
        LineStream::Run(source, jobs, [] { return std::make_unique<CopyAnswerer>(); }, buffered, err);
        EXPECT_TRUE(buffered.Failed()) << jobs;
        EXPECT_LT(in.tellg(), static_cast<std::streamoff>(input.size())) << jobs << ": read to the end all the same";
    }
}

// ProtoTestSchema: builds serialized descriptor sets from .proto source texts, for tests of the codec.
#include "support/ProtoTestSchema.h"

#include <google/protobuf/compiler/parser.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/io/tokenizer.h>
#include <google/protobuf/io/zero_copy_stream_impl_lite.h>

#include <stdexcept>

namespace slg::test {
namespace {

namespace pb = google::protobuf;

// Parses .proto texts from memory and packs the file descriptors, in input order, into one
// serialized set. Tokenizer and parser share one error collector per file, so lexical and syntax
// messages gather in a single string. That string, after the file's name, becomes the text of the
// exception when parsing fails.
class CollectingErrors final : public pb::io::ErrorCollector {
  public:
    void AddError(int line, pb::io::ColumnNumber column, const std::string& message) override {
        // Lines and columns arrive counted from zero, so a fault at 0, 4 reads "1:5: ".
        text += std::to_string(line + 1) + ":" + std::to_string(column + 1) + ": " + message + "; ";
    }
    std::string text;
};

}  // namespace

std::string DescriptorSetFromSources(const std::vector<ProtoSourceFile>& files) {
    pb::FileDescriptorSet set;
    for (const ProtoSourceFile& file : files) {
        pb::io::ArrayInputStream input(file.source.data(), static_cast<int>(file.source.size()));
        CollectingErrors errors;
        pb::io::Tokenizer tokenizer(&input, &errors);
        pb::compiler::Parser parser;
        parser.RecordErrorsTo(&errors);
        pb::FileDescriptorProto* proto = set.add_file();
        if (!parser.Parse(&tokenizer, proto)) {
            throw std::runtime_error(file.name + ": " + errors.text);
        }
        // The parser sees only text, so the name that imports refer to is set here.
        proto->set_name(file.name);
    }
    return set.SerializeAsString();
}

}  // namespace slg::test

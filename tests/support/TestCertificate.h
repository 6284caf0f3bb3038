// TestCertificate: a fresh self-signed certificate for 127.0.0.1 and localhost (with its key), written
// as PEM files, so https and wss can be tested with verification on.
#pragma once

#include <filesystem>

namespace slg::test {

struct TestCertificate {
    std::filesystem::path certificate;  // also the CA file a client trusts
    std::filesystem::path privateKey;

    // Throws std::runtime_error when OpenSSL fails.
    static TestCertificate Write(const std::filesystem::path& folder);
};

}  // namespace slg::test

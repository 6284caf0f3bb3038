// Para: what the client tells the start-up check endpoint and the platform services about itself, the
// encrypted envelope around those requests and answers, and the hot-update tuning values that the
// start-up answer delivers. All members are process-wide and readable and writable by the scripts.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace slg {

class Para {
  public:
    using Key = std::array<std::uint8_t, 16>;

    static inline std::string TAG = "ConstData.Para";

    // --- set by the start-up answer ---
    static inline std::string UpdateUrl;    // primary hot-update base URL (or the store address)
    static inline std::string UpdateUrl_B;  // backup hot-update base URL
    static inline std::string MaintainUrl;  // page the maintenance dialog opens
    static inline std::string Billboard;    // maintenance notice in the player's language

    // --- hot-update tuning (seconds unless noted) ---
    static inline int UptTimeOut = 300;
    static inline bool UptForceEnter = false;
    static inline bool UptForceShowObx = true;
    static inline bool UptBtnEnter = false;
    static inline int UptFaildCount = 3;
    static inline int UptRetryCount = 3;
    static inline int FullLogTime = 180;
    static inline int UptConTimeOut = 20;
    static inline int UptDownTimeOut = 30;
    static inline int UptFragSize = 10240;  // bytes
    static inline int UptFragTimeout = 20;
    static inline bool UptTimeOut_Check = false;
    static inline bool FullLogTime_Check = false;
    // The iOS start-up request carries "wcmd" until an answer has carried "wcmd".
    static inline bool isUpdateFirst = true;

    // Path of the start-up check endpoint on each of its servers.
    static constexpr std::string_view kCheckPath = "/g/slg/chk.jsp";
    // The Android bridge class and method the system parameters are asked from.
    static constexpr std::string_view kAppParamClass = "com.game.app.FuncFromNative";
    static constexpr std::string_view kAppParamMethod = "nativeCall";
    static constexpr std::string_view kAppParamCommand = R"({"cmd":"getAppParam"})";

    // URL of start-up check endpoint `idx`: production servers for the channel "Google", test servers
    // otherwise; even indexes pick the first of the pair, odd ones the second.
    static std::string GetUpdateUrl(int idx);
    // The start-up request text inside its envelope.
    static std::string GetUpdatePara();
    // The start-up request text before encryption.
    static std::string BuildUpdateForm();
    // The device's system parameters as a form text (without leading "&").
    static std::string GetCommonSysPara();
    // The fallback system parameters built from fixed pieces and the platform's inserts.
    static std::string BuildFallbackSysPara();
    // The device id: 28 characters from A-Z and 0-9, made once and kept in the local store.
    static std::string GetDefaultDeviceid();

    // Appends "&", key, "=", and the value escaped as a complete URI is escaped.
    static void AppendPara(std::string& builder, std::string_view key, std::string_view value);
    // The escaping of AppendPara: unreserved and reserved URI characters stay, every other byte is
    // written as "%" and two upper-case hex digits.
    static std::string EscapeUriString(std::string_view value);

    // {"dt":...,"data":...} for the message, keyed by the current local time.
    static std::string EncodeHttpData(std::string_view message);
    // The decrypted payload of an envelope, zero padding kept. Throws std::invalid_argument for a body
    // that is no JSON object or whose "data" is no valid cipher text.
    static std::string ParseHttpData(std::string_view message);
    // Local time as 17 digits yyyyMMddHHmmssfff.
    static std::string GetDt();
    static Key GetKey(std::string_view dt);
    static std::string AESEncrypt(std::string_view text, const Key& key);
    static std::string AESDecrypt(std::string_view base64, const Key& key);
    static std::string GetMD5Hash(std::string_view text);

    // The "appv" and "binv" values of a resource version: the first three parts joined and the fourth,
    // both "0" unless the version has exactly four dot-separated parts.
    static std::string AppVersionPart(std::string_view version);
    static std::string BinVersionPart(std::string_view version);
};

}  // namespace slg

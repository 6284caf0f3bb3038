// HOTDefine: the tracking codes that start-up and the hot update report through LuaHelp.Upload.
// Process-wide texts; the scripts may overwrite them.
#pragma once

#include <string>

namespace slg {

struct HOTDefine {
    static inline std::string TP_LAUNCH = "TP_launch";
    static inline std::string TP_OBB_CHECK = "TP_obb_check";
    static inline std::string TP_CHECKHOT_REQ = "TP_ifcheckHotReq";
    static inline std::string TP_CHECKHOT_RESP = "TP_ifcheckHotResp";
    static inline std::string TP_HOT_CHECK = "TP_hot_check";
    static inline std::string TP_CDN_VERSION_REQ = "TP_ws_cdn_version_req";
    static inline std::string TP_CDN_VERSION_RESP = "TP_ws_cdn_version_resp";
    static inline std::string TP_HOT_VER_CHECK = "TP_hot_ver_check";
    static inline std::string TP_CDN_MD5LIST_REQ = "TP_ws_cdn_md5list_req";
    static inline std::string TP_CDN_MD5LIST_RESP = "TP_ws_cdn_md5list_resp";
    static inline std::string TP_HOT_LIST_CHECK = "TP_hot_list_check";
    static inline std::string TP_HOT_DL = "TP_hot_dl";
    static inline std::string TP_CDN_AB = "TP_ws_cdn_ab";
    static inline std::string TP_SAVE_MD5LIST = "TP_ws_save_md5list";
    static inline std::string TP_HOT_FINISHED = "TP_hot_finished";
    static inline std::string TP_ERROR_TIPS = "TP_err_tips";
    static inline std::string TP_PL_CHECK_START = "TP_prehot_check_start";
    static inline std::string TP_PL_NEW_VERSION = "TP_ifprehot";
    static inline std::string TP_PL_DL = "TP_prehot_dl";
    static inline std::string TP_PL_SAVEMD5 = "TP_prehot_save_md5list";
    static inline std::string TP_PL_FINISHED = "TP_prehot_finished";

    // Links the scripts' registration of these codes into programs that never name them in C++.
    static void EnsureRegistered();
};

}  // namespace slg

// HOTDefine: the tracking codes as the scripts see them (readable and writable by class name).
#include "startup/HOTDefine.h"

#include "platform/reflect/ClassBuilder.h"
#include "platform/reflect/Reflect.h"

namespace slg {

// Gives scripts access to the tracking codes, which are plain strings held once per process. The
// empty function matters at link time: a call to it makes the linker take this object file out of
// a static library, and RegisterHOTDefine comes along with it.
void HOTDefine::EnsureRegistered() {}

// Each entry passes the string's address, so a script's write changes the very text that C++ reads
// next. Code that copies a code early would miss such a change. Script names follow the member
// names, not the values: TP_CHECKHOT_REQ holds "TP_ifcheckHotReq".
void RegisterHOTDefine() {
    platform::Reflect::Class<HOTDefine>("HOTDefine")
        .StaticField("TP_LAUNCH", &HOTDefine::TP_LAUNCH)
        .StaticField("TP_OBB_CHECK", &HOTDefine::TP_OBB_CHECK)
        .StaticField("TP_CHECKHOT_REQ", &HOTDefine::TP_CHECKHOT_REQ)
        .StaticField("TP_CHECKHOT_RESP", &HOTDefine::TP_CHECKHOT_RESP)
        .StaticField("TP_HOT_CHECK", &HOTDefine::TP_HOT_CHECK)
        .StaticField("TP_CDN_VERSION_REQ", &HOTDefine::TP_CDN_VERSION_REQ)
        .StaticField("TP_CDN_VERSION_RESP", &HOTDefine::TP_CDN_VERSION_RESP)
        .StaticField("TP_HOT_VER_CHECK", &HOTDefine::TP_HOT_VER_CHECK)
        .StaticField("TP_CDN_MD5LIST_REQ", &HOTDefine::TP_CDN_MD5LIST_REQ)
        .StaticField("TP_CDN_MD5LIST_RESP", &HOTDefine::TP_CDN_MD5LIST_RESP)
        .StaticField("TP_HOT_LIST_CHECK", &HOTDefine::TP_HOT_LIST_CHECK)
        .StaticField("TP_HOT_DL", &HOTDefine::TP_HOT_DL)
        .StaticField("TP_CDN_AB", &HOTDefine::TP_CDN_AB)
        .StaticField("TP_SAVE_MD5LIST", &HOTDefine::TP_SAVE_MD5LIST)
        .StaticField("TP_HOT_FINISHED", &HOTDefine::TP_HOT_FINISHED)
        .StaticField("TP_ERROR_TIPS", &HOTDefine::TP_ERROR_TIPS)
        .StaticField("TP_PL_CHECK_START", &HOTDefine::TP_PL_CHECK_START)
        .StaticField("TP_PL_NEW_VERSION", &HOTDefine::TP_PL_NEW_VERSION)
        .StaticField("TP_PL_DL", &HOTDefine::TP_PL_DL)
        .StaticField("TP_PL_SAVEMD5", &HOTDefine::TP_PL_SAVEMD5)
        .StaticField("TP_PL_FINISHED", &HOTDefine::TP_PL_FINISHED);
}

}  // namespace slg

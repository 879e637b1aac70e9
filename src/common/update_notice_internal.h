// What update_notice.h's module and its tests use beyond its public
// contract; nothing else includes this.
#ifndef QV_COMMON_UPDATE_NOTICE_INTERNAL_H_
#define QV_COMMON_UPDATE_NOTICE_INTERNAL_H_

#include <functional>
#include <optional>
#include <string>

#include "common/update_notice.h"
#include "site_client/site_api.h"
#include "toolkit/widget.h"

namespace common {

// update_button with the check and the timing given: `check` runs on the
// worker thread.
void _update_button(const tk::Widget& parent, const std::string& product,
                    UpdateCheck check, NoticeTiming timing = {});

// The message of the question box, without the closing question.
std::string _update_message(const site_client::UpdateRecord& record);

}  // namespace common

#endif  // QV_COMMON_UPDATE_NOTICE_INTERNAL_H_

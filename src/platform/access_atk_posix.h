// The Linux screen-reader adapter's insides (access.h): one AtkObject per
// element the reader reaches, made when it first asks, and the
// application's root that ATK's bridge exports on the AT-SPI bus.
//
// Objects: an element's object holds the element until its kDestroyed
// (or, for a list's row, until the row is no longer among its list's
// children); from then on it is defunct, answers with empty values and
// refuses every action, and the adapter lets it go.
//
// Main thread only, like the elements.
#ifndef QV_PLATFORM_ACCESS_ATK_POSIX_H_
#define QV_PLATFORM_ACCESS_ATK_POSIX_H_

#include <atk/atk.h>

#include <string>

#include "platform/access.h"

namespace platform::access::atk {

class Objects;

// What an element's AtkObject keeps beside it.
struct Peer {
  Element* element = nullptr;  // null once defunct
  Objects* objects = nullptr;
  Element* list = nullptr;        // a row's list, whose children are checked
  int index_hint = 0;             // where it was last found among its siblings
  std::string name, description;  // the strings ATK's getters hand out
  TextState text;                 // what the reader last heard
  bool heard_text = false;
  std::uint32_t states = 0;
};

// The element behind `obj`, or null when it is defunct (a row whose list
// has fewer rows is found defunct here).
Element* element_of(AtkObject* obj);
Peer* peer_of(AtkObject* obj);

// AtkText and AtkEditableText over the element's TextState
// (access_atk_text_posix.cpp).
void init_text_iface(AtkTextIface* iface);
void init_editable_text_iface(AtkEditableTextIface* iface);

}  // namespace platform::access::atk

#endif  // QV_PLATFORM_ACCESS_ATK_POSIX_H_

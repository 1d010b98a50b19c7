// The root of the library's polymorphic classes.
//
// Classes in this file:
//   CObject   root class; its only virtual operation is the destructor
#pragma once

#include "fennic_api.h"

class FENNIC_API CObject {
 public:
  CObject() = default;
  virtual ~CObject();
};

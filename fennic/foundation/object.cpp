/*
 * Gives the root class's virtual destructor its one out-of-line definition.
 */
#include "object.h"

CObject::~CObject() = default;

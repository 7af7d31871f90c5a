// The global namespace table that libgsoap++ refers to; the proxy and skeleton classes install
// the same table on their contexts themselves.
#include "soapH.h"
#include "IqzService.nsmap"

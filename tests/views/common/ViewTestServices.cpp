/*
 * Installs itself on construction and puts the replaced services back on destruction.
 */
#include "tests/views/common/ViewTestServices.h"

CViewTestServices::CViewTestServices() : m_previous(SetApplicationServices(this))
{
}

CViewTestServices::~CViewTestServices()
{
    SetApplicationServices(m_previous);
}

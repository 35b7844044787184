#include "tests/support/testsupport.h"
class T : public QObject { Q_OBJECT };
QE_TEST_MAIN(T)
#include "tst_store.moc"

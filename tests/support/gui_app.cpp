// Linked into the test programs that need widgets: they get a QApplication.
#include <QApplication>

#include <memory>

namespace corvane::test {
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv)
{
    return std::make_unique<QApplication>(argc, argv);
}
} // namespace corvane::test

// Every QtTest class of the window registers itself here; one program runs them
// all.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <vector>

using TTestFactory = std::function<std::unique_ptr<QObject>()>;

std::vector<TTestFactory>& TestFactories();

template <class T>
struct TRegisterTest {
  TRegisterTest() {
    TestFactories().push_back([] { return std::make_unique<T>(); });
  }
};

#define VARNOLIX_REGISTER_TEST(Class) static TRegisterTest<Class> Register##Class

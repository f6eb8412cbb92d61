// Counts heap allocations made through the global operator new while a counter is alive. The
// replacement lives in AllocationCounter.cpp, once for the whole test program.
#pragma once

class AllocationCounter {
public:
    AllocationCounter();   // starts counting from 0
    ~AllocationCounter();  // stops counting
    AllocationCounter(const AllocationCounter&) = delete;
    AllocationCounter& operator=(const AllocationCounter&) = delete;
    long count() const;
};

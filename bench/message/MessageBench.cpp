// message_bench: what a message of N fields costs to build (Add* of N
// names), flatten, unflatten, look up (Find* of every name), write as JSON
// (`bekit dump`) and read from JSON (`bekit flatten`), for N from 1,000 to
// 100,000. Each run also fits the times to N: a cost that grows with the
// square of N shows as a poor O(N) fit and a per-field time that rises
// with N.
#include "MessageJson.h"

#include <Message.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>
Names(int64_t count)
{
	std::vector<std::string> names;
	names.reserve(count);
	for (int64_t i = 0; i < count; i++)
		names.push_back("field-" + std::to_string(i));
	return names;
}

// One field per name, of alternating types, as a settings file holds.
BMessage
Wide(const std::vector<std::string>& names)
{
	BMessage message('WIDE');
	for (size_t i = 0; i < names.size(); i++) {
		switch (i % 3) {
			case 0:
				message.AddInt32(names[i].c_str(), static_cast<int32>(i));
				break;
			case 1:
				message.AddString(names[i].c_str(), "value");
				break;
			default:
				message.AddBool(names[i].c_str(), i % 2 == 0);
				break;
		}
	}
	return message;
}

void
Arguments(benchmark::internal::Benchmark* bench)
{
	bench->RangeMultiplier(10)->Range(1000, 100000)->Complexity(benchmark::oN)
		->Unit(benchmark::kMillisecond);
}

void
BM_Build(benchmark::State& state)
{
	std::vector<std::string> names = Names(state.range(0));
	for (auto _ : state)
		benchmark::DoNotOptimize(Wide(names));
	state.SetComplexityN(state.range(0));
}

void
BM_Flatten(benchmark::State& state)
{
	BMessage message = Wide(Names(state.range(0)));
	for (auto _ : state)
		benchmark::DoNotOptimize(message.Flatten());
	state.SetComplexityN(state.range(0));
}

void
BM_Unflatten(benchmark::State& state)
{
	std::vector<char> bytes = Wide(Names(state.range(0))).Flatten();
	for (auto _ : state) {
		BMessage message;
		if (message.Unflatten(bytes.data(), bytes.size()) != B_OK)
			state.SkipWithError("unflatten failed");
		benchmark::DoNotOptimize(message);
	}
	state.SetComplexityN(state.range(0));
}

void
BM_FindEveryName(benchmark::State& state)
{
	std::vector<std::string> names = Names(state.range(0));
	BMessage message = Wide(names);
	for (auto _ : state) {
		int found = 0;
		for (const std::string& name : names)
			found += message.HasData(name.c_str(), B_ANY_TYPE);
		if (found != state.range(0))
			state.SkipWithError("a field is missing");
	}
	state.SetComplexityN(state.range(0));
}

void
BM_Dump(benchmark::State& state)
{
	BMessage message = Wide(Names(state.range(0)));
	for (auto _ : state) {
		std::string json;
		std::string error;
		if (!tool::MessageToJson(message, &json, &error))
			state.SkipWithError(error.c_str());
		benchmark::DoNotOptimize(json);
	}
	state.SetComplexityN(state.range(0));
}

void
BM_FlattenFromJson(benchmark::State& state)
{
	std::string json;
	std::string error;
	tool::MessageToJson(Wide(Names(state.range(0))), &json, &error);
	for (auto _ : state) {
		BMessage message;
		if (!tool::MessageFromJson(json, &message, &error))
			state.SkipWithError(error.c_str());
		benchmark::DoNotOptimize(message.Flatten());
	}
	state.SetComplexityN(state.range(0));
}

}  // namespace

BENCHMARK(BM_Build)->Apply(Arguments);
BENCHMARK(BM_Flatten)->Apply(Arguments);
BENCHMARK(BM_Unflatten)->Apply(Arguments);
BENCHMARK(BM_FindEveryName)->Apply(Arguments);
BENCHMARK(BM_Dump)->Apply(Arguments);
BENCHMARK(BM_FlattenFromJson)->Apply(Arguments);

BENCHMARK_MAIN();

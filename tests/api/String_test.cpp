// BString as programs use it: a path escaped for a shell command line and
// read back, and the edits whose ranges start before the string.
#include <String.h>

#include <gtest/gtest.h>

TEST(StringProgram, EscapesAPathForTheShellAndBack)
{
	BString path("/boot/home/My Files/it's \"here\"");
	BString command("ls ");
	BString escaped(path);
	escaped.CharacterEscape(" '\"", '\\');
	command << escaped;
	EXPECT_STREQ(command.String(),
		"ls /boot/home/My\\ Files/it\\'s\\ \\\"here\\\"");
	BString back;
	back.CharacterDeescape(escaped.String(), '\\');
	EXPECT_EQ(back, path);
}

TEST(StringProgram, RangesBeforeTheStartAndInsertingItself)
{
	BString string("a String");
	string.Remove(-3, 5);
	EXPECT_STREQ(string.String(), "ing");

	BString same("abc");
	same.Insert(same, 0);
	EXPECT_STREQ(same.String(), "abc");
	same.Prepend(same);
	EXPECT_STREQ(same.String(), "abcabc");
}
